// SPDX-License-Identifier: GPL-2.0-or-later
#include "web_page_saving.h"

#include <QDir>
#include <memory>

#include "application.h"
#include "cp1251.h"
#include "file_dialogs.h"
#include "message_box.h"
#include "project_directory.h"
#include "reader_export_assets.h"
#include "slots.h"

namespace tovrin::editor {
namespace {

bool packaged(web::PageFormat format) {
    return format == web::PageFormat::Scorm;
}

// The page's name as the dialog first offers it: the project's name, where that makes one.
std::string suggestedName(const std::string& pageOne, web::PageFormat format) {
    ProjectDocument document;
    document.SetText(pageOne);
    const std::string name = document.LineAt(slot::kProjectName);
    return (isValidProjectName(name) ? cp1251::toUtf8(name) : std::string("quiz")) +
           (packaged(format) ? ".zip" : ".html");
}

}  // namespace

WebPageSaving::WebPageSaving(QWidget* window, web::PageFormat format)
    : QObject(window), window_(window), format_(format), run_(window) {
    dialog_.kind = FileDialogSettings::Kind::Save;
    // The dialog's texts are Windows-1251, as the project dialogs' are.
    if (packaged(format)) {
        dialog_.filterDescription = cp1251::fromUtf8("Пакет SCORM 1.2");
        dialog_.filterPattern = "*.zip";
        dialog_.defaultExt = "zip";
        dialog_.title = cp1251::fromUtf8("Сохранить для системы обучения (SCORM 1.2)");
    } else {
        dialog_.filterDescription = cp1251::fromUtf8("Веб-страница");
        dialog_.filterPattern = "*.html";
        dialog_.defaultExt = "html";
        dialog_.title = cp1251::fromUtf8("Сохранить как веб-страницу");
    }
    dialog_.longestPath = 4096;
    dialog_.overwritePrompt = true;
    dialog_.fileName.clear();
}

void WebPageSaving::save(std::string text, std::size_t page, const std::string& folder) {
    if (run_.running()) {
        return;
    }
    if (dialog_.fileName.empty()) {
        // First time: the home folder, with the project's name.
        dialog_.fileName = QDir::homePath().toStdString() + "/" + suggestedName(text, format_);
    }
    const auto chosen = runFileDialog(dialog_, window_);
    if (!chosen) {
        return;
    }
    dialog_.fileName = *chosen;
    const auto quiz = std::make_shared<player::QuizToRecord>(
        player::QuizToRecord{folder, std::move(text), ProjectDocument::kDefaultCapacity, page});
    const std::string output = *chosen;
    const auto report = std::make_shared<web::ExportReport>();
    const web::PageFormat format = format_;
    run_.start(
        packaged(format) ? QStringLiteral("Сохраняю пакет SCORM…")
                         : QStringLiteral("Сохраняю веб-страницу…"),
        [quiz, output, report, format](const ProgressRun::Progress& progress) {
            web::ReaderExportAssets assets(progress);
            *report = web::exportQuiz(*quiz, output, assets, progress, format);
        },
        [this, output, report](const std::exception_ptr& failure) {
            exported(output, *report, failure);
        });
}

void WebPageSaving::exported(const std::string& output, const web::ExportReport& report,
                             const std::exception_ptr& failure) {
    if (failure) {
        Application::instance()->ReportFailure(failure);
    } else {
        MessageBox box(QStringLiteral("Tovrin Engine"),
                       withAmpersandsShown(webPageSavedText(output, report, format_)), window_);
        box.exec();
    }
    emit finished();
}

QString webPageSavedText(const std::string& output, const web::ExportReport& report,
                         web::PageFormat format) {
    QString text = (packaged(format) ? QStringLiteral("Пакет SCORM 1.2 сохранён: %1")
                                     : QStringLiteral("Веб-страница сохранена: %1"))
                       .arg(QString::fromStdString(output));
    if (!report.failures.empty()) {
        text += QStringLiteral("\n\n") + QString::fromUtf8(web::kPageFailuresHeading);
        for (const std::string& failure : report.failures) {
            text += QStringLiteral("\n• ") + QString::fromStdString(failure);
        }
    }
    return text;
}

}  // namespace tovrin::editor
