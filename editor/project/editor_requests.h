// SPDX-License-Identifier: GPL-2.0-or-later
// What the project commands ask of the editor's window layer and the shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dialog_settings.h"

namespace tovrin::editor {

class EditorRequests {
public:
    virtual ~EditorRequests() = default;

    // Runs the dialog modal to the whole program. Returns the chosen full path (a file name)
    // when confirmed; nothing when cancelled or when the dialog failed.
    virtual std::optional<std::string> RunOpenDialog(const FileDialogSettings& settings) = 0;
    virtual std::optional<std::string> RunSaveDialog(const FileDialogSettings& settings) = 0;
    // The message box; returns once the user has closed it.
    virtual void ShowMessageBox(std::string_view text) = 0;
    // What the title says of the text in the view beside the program's name (UTF-8): empty for
    // a text as typed or read whole.
    virtual void ShowTextNotice(std::string_view notice) = 0;
    virtual void HideEditorWindow() = 0;
    // Closes the splash window, the main window: the program ends after the running command.
    virtual void CloseSplashWindow() = 0;
};

}  // namespace tovrin::editor
