// SPDX-License-Identifier: GPL-2.0-or-later
// The window that lists what the check of a quiz found, each finding with its page and line.
// The check runs on a thread of its own, so that a slow picture or a large page never stops the
// editor.
#pragma once

#include <QWidget>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "quiz_check.h"

class QListWidget;
class QListWidgetItem;
class QThread;

namespace tovrin::editor {

class ReaderQuizProbes;

class QuizCheckWindow : public QWidget {
    Q_OBJECT

public:
    explicit QuizCheckWindow(QWidget* parent = nullptr);
    ~QuizCheckWindow() override;

    // Checks the quiz and shows the findings once there; a check asked for while one runs is
    // made after it, with the newer quiz.
    // The text is the page `page` of the quiz in `folder`.
    void check(std::string text, std::vector<std::size_t> replacedLines, std::string folder,
               std::size_t page);
    bool checking() const { return worker_ != nullptr; }

signals:
    // A finding of the text's page with a line was chosen (double click or Enter).
    void lineChosen(std::size_t line);
    // The findings of a check are shown.
    void checked();

private:
    struct Quiz {
        std::string text;
        std::vector<std::size_t> replacedLines;
        std::string folder;
        std::size_t page;
    };
    void start(Quiz quiz);
    void showFindings(const std::vector<QuizFinding>& findings);
    void choose(QListWidgetItem* item);

    QListWidget* findings_ = nullptr;
    std::unique_ptr<ReaderQuizProbes> probes_;
    QThread* worker_ = nullptr;
    std::unique_ptr<Quiz> running_;
    std::unique_ptr<Quiz> waiting_;
    std::vector<QuizFinding> found_;
    // The page the text was in the check whose findings are shown.
    std::size_t shownPage_ = 1;
};

}  // namespace tovrin::editor
