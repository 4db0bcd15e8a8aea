// SPDX-License-Identifier: GPL-2.0-or-later
// The commands on the quiz being made, beside the project commands: which page the text is, and
// opening, saving, adding, removing and moving pages, and bringing back an earlier version. The
// quiz is a folder, by default the "compiled" one that the reader plays.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "project_document.h"
#include "quiz_folder.h"
#include "version_history.h"

namespace tovrin::editor {

// What a command changed, as the windows that show the quiz hear of it: its files (the quiz
// itself, a page's content, its pages' order), or only which page the text is.
enum class QuizChange { Files, Page };

class QuizCommands {
public:
    QuizCommands(ProjectDocument& document, VersionHistory& history,
                 std::string folder = "compiled");

    const QuizFolder& quiz() const { return quiz_; }
    // Told after every command, whether it succeeded or failed on the way, of what it changed.
    void setChangeHandler(std::function<void(QuizChange)> handler) {
        onChanged_ = std::move(handler);
    }
    // For a command of another part that wrote into the quiz's folder (Save project, Compile).
    void filesChanged() const;
    VersionHistory& history() { return history_; }
    // The page the text is saved as: page 1 until another is opened.
    std::size_t page() const { return page_; }
    // Slot 16 of page 1, the picture the reader shows: the text's when it is page 1, else what
    // the page's file says (empty when it cannot be read).
    std::string pictureName() const;

    // The quiz becomes the one in `folder` (a program file name), and its page 1, when it has
    // one, replaces the text.
    void openQuiz(std::string folder);
    // A new quiz in the folder `folder` of the working directory, made for it or empty: its page
    // 1 is the template, which replaces the text. Fails, changing nothing, when the folder holds
    // anything, so that no other quiz's page, picture or music plays in it.
    void newQuiz(const std::string& folder);
    // The page's file replaces the text, as Open project's file does.
    void openPage(std::size_t number);
    // The text into the page's file, with no dialog; its earlier content is kept first, and a
    // page whose content cannot be kept is not written.
    void savePage();
    // A new page from the template after the last one, opened.
    void addPage();
    // The page goes, the later ones move up; the text stays, as the page it now is. When the text
    // was that page, the page now in its place (or the one before) becomes the text.
    void removePage(std::size_t number);
    // The page changes places with its neighbour; the text stays with its page.
    void movePage(std::size_t number, int by);
    // Slot 16 of page 1 names the picture `name` (UTF-8, a name in the quiz's folder): in the
    // text when it is page 1, else in page 1's file, whose earlier content is kept first.
    void setPicture(std::string_view name);
    // The version's text replaces the text, as Open project's file does; a version of one of the
    // quiz's pages makes the text that page.
    void restore(const FileVersion& version);

private:
    // Tells the handler of `change` when it goes, however the command ends.
    class Announce;

    ProjectDocument& document_;
    VersionHistory& history_;
    QuizFolder quiz_;
    std::size_t page_ = 1;
    std::function<void(QuizChange)> onChanged_;
    mutable int announcing_ = 0;
    mutable QuizChange pendingChange_ = QuizChange::Page;
};

}  // namespace tovrin::editor
