// SPDX-License-Identifier: GPL-2.0-or-later
// The window beside the editor that lists the pages of the quiz being made, with the commands
// that open, add, remove and move them.
#pragma once

#include <QWidget>
#include <cstddef>
#include <vector>

#include "quiz_commands.h"
#include "quiz_folder.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tovrin::editor {

class QuizPagesWindow : public QWidget {
    Q_OBJECT

public:
    QuizPagesWindow(QuizCommands& commands, QWidget* parent = nullptr);

    // Lists the pages as they stand now, the one the text is chosen.
    void refresh();
    // Shows the quiz as a command left it: listed again when its files changed, with the mark
    // moved when only the page the text is did.
    void follow(QuizChange change);

signals:
    // A page was opened into the editor's text.
    void pageOpened();

private:
    // The number of the chosen page; 0 when none is chosen.
    std::size_t chosen() const;
    // The commands the chosen page allows.
    void enableButtons();
    void openChosen();
    void removeChosen();
    void moveChosen(int by);
    void addPage();
    // Runs a command on the pages, reporting its failure; whether it ran to its end. The quiz
    // announces what it changed, and the list follows that.
    template <typename Command>
    bool run(Command command);
    // Moves the mark of the page in the editor, the pages being as they were listed.
    void markEditedPage();

    QuizCommands& commands_;
    // The pages as last listed.
    std::vector<QuizPage> listed_;
    QLabel* folder_ = nullptr;
    QListWidget* pages_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
};

}  // namespace tovrin::editor
