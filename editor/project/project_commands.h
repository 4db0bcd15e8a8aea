// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's seven commands over its project document: open, save, compile, exit, language
// reference, author, clear.
#pragma once

#include <string>
#include <string_view>

#include "cut_files.h"
#include "dialog_settings.h"
#include "editor_requests.h"
#include "project_document.h"
#include "version_history.h"

namespace tovrin::editor {

class ProjectCommands {
public:
    // Each file a save replaces keeps its earlier content in `history`, when one is given.
    ProjectCommands(ProjectDocument& document, EditorRequests& requests,
                    VersionHistory* history = nullptr);

    // Open project: the chosen file replaces the text.
    void N4Click();
    // Open project without the dialog, for a file given on the command line: the file replaces
    // the text and becomes the open dialog's file name.
    void OpenFile(std::string fileName);
    // Save project: the chosen file (if any), then always "source" and "compiled\source.nvk".
    void N3Click();
    // Compile project: a directory named by slot 1, then the success message.
    void N9Click();
    // Exit: hides the editor window and closes the splash window, which ends the program.
    void N2Click();
    // Language reference: "projects\tutorial.nvk" replaces the text.
    void N6Click();
    // Author: the credits in a message box.
    void N8Click();
    // Clear: empties the text.
    void clearClick();

    // The dialogs' settings, with the file name each one remembers.
    const FileDialogSettings& OpenDialog1() const { return openDialog_; }
    const FileDialogSettings& SaveDialog1() const { return saveDialog_; }

private:
    // After a load: tells the author when the text stopped at a NUL, and keeps the file whole.
    void noteLoaded(std::string_view name);
    // Writes the text to `name`, keeping first a cut file that it would replace, and what the
    // file held in the history.
    void save(std::string_view name);
    void showNotice(std::string notice);

    ProjectDocument& document_;
    EditorRequests& requests_;
    VersionHistory* history_;
    CutFiles cutFiles_;
    std::string notice_;
    FileDialogSettings openDialog_ = openDialogSettings();
    FileDialogSettings saveDialog_ = saveDialogSettings();
};

}  // namespace tovrin::editor
