// SPDX-License-Identifier: GPL-2.0-or-later
// The settings of the editor's two file dialogs and the file name each one remembers.
#pragma once

#include <cstddef>
#include <string>

namespace tovrin::editor {

struct FileDialogSettings {
    enum class Kind { Open, Save };

    Kind kind = Kind::Open;
    // The one file type offered: description and pattern ("description|pattern" as one filter).
    std::string filterDescription;
    std::string filterPattern = "*.nvk";
    // "\" is the root directory.
    std::string initialDir = "\\";
    // The remembered file name: "*.nvk" until a dialog is confirmed, then the chosen full path.
    std::string fileName = "*.nvk";
    // Passed as written, asterisk and point included; the dialog layer makes of it what it can.
    std::string defaultExt = "*.nvk";
    // No title is passed: the dialog shows its own.
    std::string title;
    // A chosen path longer than this does not fit the dialog's buffer, and the dialog fails.
    std::size_t longestPath = 259;
    // Neither the file nor its folder must exist, and an existing file is replaced without a
    // prompt; the dialog may move the working directory.
    bool fileMustExist = false;
    bool overwritePrompt = false;
};

inline FileDialogSettings openDialogSettings() {
    FileDialogSettings settings;
    settings.kind = FileDialogSettings::Kind::Open;
    settings.filterDescription = "Tovrin Engine Projects format";
    return settings;
}

inline FileDialogSettings saveDialogSettings() {
    FileDialogSettings settings;
    settings.kind = FileDialogSettings::Kind::Save;
    settings.filterDescription = "Tovrin Engine Projects Format";
    return settings;
}

}  // namespace tovrin::editor
