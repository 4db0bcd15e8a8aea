// SPDX-License-Identifier: GPL-2.0-or-later
#include "web_page_saving.h"

#include <QDir>
#include <QProgressDialog>
#include <QThread>

#include "application.h"
#include "cp1251.h"
#include "file_dialogs.h"
#include "message_box.h"
#include "project_directory.h"
#include "reader_export_assets.h"
#include "slots.h"

namespace tovrin::editor {
namespace {

// Where the progress box shows only for an export that takes a while.
constexpr int kProgressDelayMs = 400;

// A message box reads "&" as a mnemonic mark; a path shows every one it holds.
QString withAmpersandsShown(const QString& text) {
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The page's name as the dialog first offers it: the project's name, where that makes one.
std::string suggestedName(const std::string& pageOne) {
    ProjectDocument document;
    document.SetText(pageOne);
    const std::string name = document.LineAt(slot::kProjectName);
    return isValidProjectName(name) ? cp1251::toUtf8(name) + ".html" : "quiz.html";
}

}  // namespace

WebPageSaving::WebPageSaving(QWidget* window) : QObject(window), window_(window) {
    dialog_.kind = FileDialogSettings::Kind::Save;
    // The dialog's texts are Windows-1251, as the project dialogs' are.
    dialog_.filterDescription = cp1251::fromUtf8("Веб-страница");
    dialog_.filterPattern = "*.html";
    dialog_.defaultExt = "html";
    dialog_.title = cp1251::fromUtf8("Сохранить как веб-страницу");
    dialog_.longestPath = 4096;
    dialog_.overwritePrompt = true;
    dialog_.fileName.clear();
}

WebPageSaving::~WebPageSaving() {
    cancelled_ = true;
    if (worker_) {
        worker_->wait();
    }
}

void WebPageSaving::save(std::string text, std::size_t page, const std::string& folder) {
    if (running_) {
        return;
    }
    if (dialog_.fileName.empty()) {
        // First time: the home folder, with the project's name.
        dialog_.fileName = QDir::homePath().toStdString() + "/" + suggestedName(text);
    }
    const auto chosen = runFileDialog(dialog_, window_);
    if (!chosen) {
        return;
    }
    dialog_.fileName = *chosen;
    running_ = true;
    cancelled_ = false;
    shownPercent_ = 0;
    progress_ = new QProgressDialog(QStringLiteral("Сохраняю веб-страницу…"),
                                    QStringLiteral("Отмена"), 0, 100, window_);
    progress_->setWindowTitle(QStringLiteral("Tovrin Engine"));
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    connect(progress_, &QProgressDialog::canceled, this, [this] { cancelled_ = true; });
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(kProgressDelayMs);
    progress_->setAttribute(Qt::WA_DeleteOnClose);

    player::QuizToRecord quiz{folder, std::move(text), ProjectDocument::kDefaultCapacity, page};
    const std::string output = *chosen;
    QThread* worker = QThread::create([this, quiz = std::move(quiz), output] {
        web::ExportReport report;
        std::exception_ptr failure;
        // Told from the export's thread; the box is set on the window's.
        const web::ExportProgress progress = [this](double done) {
            const int percent = static_cast<int>(done * 100);
            if (shownPercent_.exchange(percent) != percent) {
                QMetaObject::invokeMethod(
                    this,
                    [this, percent] {
                        if (progress_) {
                            progress_->setValue(percent);
                        }
                    },
                    Qt::QueuedConnection);
            }
            return !cancelled_;
        };
        try {
            web::ReaderExportAssets assets(progress);
            report = web::exportQuiz(quiz, output, assets, progress);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this, [this, output, report, failure] { exported(output, report, failure); },
            Qt::QueuedConnection);
    });
    worker_ = worker;
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void WebPageSaving::exported(const std::string& output, const web::ExportReport& report,
                             const std::exception_ptr& failure) {
    if (progress_) {
        progress_->close();
    }
    running_ = false;
    if (failure) {
        Application::instance()->ReportFailure(failure);
    } else {
        MessageBox box(QStringLiteral("Tovrin Engine"),
                       withAmpersandsShown(webPageSavedText(output, report)), window_);
        box.exec();
    }
    emit finished();
}

QString webPageSavedText(const std::string& output, const web::ExportReport& report) {
    QString text = QStringLiteral("Веб-страница сохранена: %1").arg(QString::fromStdString(output));
    if (!report.failures.empty()) {
        text += QStringLiteral("\n\n") + QString::fromUtf8(web::kPageFailuresHeading);
        for (const std::string& failure : report.failures) {
            text += QStringLiteral("\n• ") + QString::fromStdString(failure);
        }
    }
    return text;
}

}  // namespace tovrin::editor
