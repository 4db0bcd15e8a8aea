// SPDX-License-Identifier: GPL-2.0-or-later
#include "quiz_check_window.h"

#include <QListWidget>
#include <QThread>
#include <QVBoxLayout>
#include <new>
#include <utility>

#include "reader_quiz_probes.h"

namespace tovrin::editor {
namespace {

constexpr int kPageRole = Qt::UserRole;
constexpr int kLineRole = Qt::UserRole + 1;

QString findingText(const QuizFinding& finding) {
    QString place = QStringLiteral("Страница %1").arg(finding.page);
    if (finding.line) {
        place += QStringLiteral(", строка %1").arg(*finding.line);
    }
    return place + QStringLiteral(": ") + QString::fromStdString(finding.text);
}

}  // namespace

QuizCheckWindow::QuizCheckWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), probes_(std::make_unique<ReaderQuizProbes>()) {
    setObjectName(QStringLiteral("quizCheckWindow"));
    setWindowTitle(QStringLiteral("Проверка викторины"));
    findings_ = new QListWidget(this);
    findings_->setObjectName(QStringLiteral("findings"));
    findings_->setAccessibleName(QStringLiteral("Найденное при проверке"));
    findings_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(findings_);
    resize(640, 320);
    connect(findings_, &QListWidget::itemActivated, this, &QuizCheckWindow::choose);
}

QuizCheckWindow::~QuizCheckWindow() {
    if (worker_ != nullptr) {
        // Bounded: the picture helper's deadline bounds the longest step.
        worker_->wait();
    }
}

void QuizCheckWindow::check(std::string text, std::vector<std::size_t> replacedLines,
                            std::string folder, std::size_t page) {
    Quiz quiz{std::move(text), std::move(replacedLines), std::move(folder), page};
    if (worker_ != nullptr) {
        waiting_ = std::make_unique<Quiz>(std::move(quiz));
        return;
    }
    start(std::move(quiz));
}

void QuizCheckWindow::start(Quiz quiz) {
    findings_->clear();
    findings_->addItem(QStringLiteral("Идёт проверка…"));
    running_ = std::make_unique<Quiz>(std::move(quiz));
    // The thread writes found_ and ends; the window reads it only once the thread has finished.
    worker_ = QThread::create([this] {
        // Nothing may escape a thread: memory running out while a page loads is reported too.
        try {
            found_ = checkQuiz({running_->text, running_->replacedLines, running_->folder,
                                ProjectDocument::kDefaultCapacity, running_->page},
                               *probes_);
        } catch (const std::bad_alloc&) {
            found_ = {{1, std::nullopt, "Проверка прервана: не хватило памяти"}};
        } catch (...) {
            found_ = {{1, std::nullopt, "Проверка прервана"}};
        }
    });
    connect(worker_, &QThread::finished, this, [this] {
        worker_->deleteLater();
        worker_ = nullptr;
        shownPage_ = running_->page;
        running_.reset();
        if (waiting_) {
            start(std::move(*std::exchange(waiting_, nullptr)));
            return;
        }
        showFindings(found_);
        emit checked();
    });
    worker_->start();
}

void QuizCheckWindow::showFindings(const std::vector<QuizFinding>& findings) {
    findings_->clear();
    if (findings.empty()) {
        findings_->addItem(QStringLiteral("Ошибок не найдено"));
    }
    for (const QuizFinding& finding : findings) {
        auto* item = new QListWidgetItem(findingText(finding), findings_);
        item->setData(kPageRole, static_cast<qulonglong>(finding.page));
        if (finding.line) {
            item->setData(kLineRole, static_cast<qulonglong>(*finding.line));
        }
    }
    findings_->setCurrentRow(0);
}

void QuizCheckWindow::choose(QListWidgetItem* item) {
    // Only the page checked as the text is the text in the view.
    if (item->data(kPageRole).toULongLong() == shownPage_ && item->data(kLineRole).isValid()) {
        emit lineChosen(static_cast<std::size_t>(item->data(kLineRole).toULongLong()));
    }
}

}  // namespace tovrin::editor
