// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's open and save dialogs, carried out with Qt's own file dialog.
#pragma once

#include <QFileDialog>
#include <optional>
#include <string>

#include "dialog_settings.h"

namespace tovrin::editor {

// A file dialog set up from the settings: one file type, the start folder or the remembered
// path, a default suffix, no overwrite prompt. A name holding "*" is a pattern, not a choice,
// so the dialog stays open for it; so it does, with a warning, for a name holding "\", which
// the program's file names read as a directory separator.
class ProjectFileDialog : public QFileDialog {
    Q_OBJECT

public:
    ProjectFileDialog(const FileDialogSettings& settings, QWidget* parent);

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
};

// Runs the dialog modal to the whole program. A confirmed dialog returns the chosen file's full
// path and leaves the working directory where it is; a cancelled one, or one whose path does
// not fit the settings' longest path, returns nothing.
std::optional<std::string> runFileDialog(const FileDialogSettings& settings, QWidget* parent);

}  // namespace tovrin::editor
