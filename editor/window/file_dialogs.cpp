// SPDX-License-Identifier: GPL-2.0-or-later
#include "file_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "backslash_paths.h"
#include "file_names.h"
#include "qt_text.h"
#include "screen_centre.h"

namespace tovrin::editor {
namespace {

QString hostName(const std::string& name) {
    return QString::fromStdString(hostPath(name));
}

// "*.nvk" as a default extension is the suffix "nvk".
QString suffixOf(const std::string& defaultExt) {
    QString suffix = toQString(defaultExt);
    while (suffix.startsWith(u'*') || suffix.startsWith(u'.')) {
        suffix.remove(0, 1);
    }
    return suffix;
}

bool isPattern(const QString& fileName) {
    return fileName.contains(u'*');
}

}  // namespace

ProjectFileDialog::ProjectFileDialog(const FileDialogSettings& settings, QWidget* parent)
    : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite, !settings.overwritePrompt);
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(true);
    const bool opening = settings.kind == FileDialogSettings::Kind::Open;
    setAcceptMode(opening ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // With no title passed, the dialog keeps its own ("Open", "Save As").
    if (!settings.title.empty()) {
        setWindowTitle(toQString(settings.title));
    }
    setFileMode(settings.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setNameFilter(toQString(settings.filterDescription) + QStringLiteral(" (") +
                  toQString(settings.filterPattern) + QStringLiteral(")"));
    setDefaultSuffix(suffixOf(settings.defaultExt));

    const QString remembered = hostName(settings.fileName);
    if (isPattern(remembered)) {
        // Not yet confirmed: the start folder, with the pattern in the name field.
        setDirectory(hostName(settings.initialDir));
        selectFile(remembered);
    } else {
        const QFileInfo file(remembered);
        setDirectory(file.absolutePath());
        selectFile(file.absoluteFilePath());
    }
}

void ProjectFileDialog::accept() {
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty()) {
        if (isPattern(QFileInfo(chosen.first()).fileName())) {
            return;
        }
        // The dialog stays open for another name, as it does for a name the system refuses.
        if (const std::string path = chosen.first().toStdString(); holdsBackslash(path)) {
            auto* warning = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                            QString::fromStdString(backslashWarning(path)),
                                            QMessageBox::Ok, this);
            warning->setAttribute(Qt::WA_DeleteOnClose);
            warning->open();
            return;
        }
    }
    QFileDialog::accept();
}

void ProjectFileDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    centreOnScreen(this);
}

std::optional<std::string> runFileDialog(const FileDialogSettings& settings, QWidget* parent) {
    ProjectFileDialog dialog(settings, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QFileInfo chosen(dialog.selectedFiles().first());
    const QString path = QDir::cleanPath(chosen.absoluteFilePath());
    if (static_cast<std::size_t>(path.size()) > settings.longestPath) {
        return std::nullopt;
    }
    // The working directory stays: "source", "compiled\source.nvk", "projects\tutorial.nvk" and
    // the compile directory always belong to the folder the editor was started in.
    return path.toStdString();
}

}  // namespace tovrin::editor
