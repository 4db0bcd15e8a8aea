// SPDX-License-Identifier: GPL-2.0-or-later
// The quiz an author makes: the page files in one folder, as the reader plays them, and the
// commands that add, remove and reorder them. Every page a command replaces or removes keeps its
// earlier content in the version history first, and a command whose version cannot be kept does
// nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quiz_directory.h"
#include "version_history.h"

namespace tovrin::editor {

struct QuizPage {
    // 1 to 7, as the reader numbers its pages.
    std::size_t number = 0;
    // Slot 1, the window caption the page sets, in UTF-8.
    std::string caption;
    // Whether the reader opens it: a readable file of a page's size, not a folder, a pipe or a
    // device.
    bool opens = false;
    // A link, which the quiz neither reads nor writes.
    bool link = false;
};

// Keeps what the quiz's file `file` holds now in the history, before a command replaces or removes
// it: true when it was kept, or when there is nothing of the quiz's to keep (no file, or a link,
// which the quiz never reads).
bool keepQuizFile(VersionHistory& history, const QuizDirectory& quiz, std::string_view file);

class QuizFolder {
public:
    // `folder` is a program file name, whole or relative to the working directory. Its files
    // are reached through the quiz's door: beneath it, never through a link.
    QuizFolder(std::string folder, VersionHistory& history);

    const std::string& folder() const { return directory_.folder(); }
    const QuizDirectory& directory() const { return directory_; }
    // The program file name of page `number` in the folder.
    std::string pageFile(std::size_t number) const;

    // Whether anything stands under page `number`'s name.
    bool hasPage(std::size_t number) const;
    // The pages that stand in the folder, in the reader's order.
    std::vector<QuizPage> pages() const;

    // A new page after the last one, holding `text` (Windows-1251); its number. Fails when the
    // quiz has all seven pages, or with "Страница не добавлена." and the save's failure.
    std::size_t addPage(std::string_view text);
    // Removes the page; every later page moves up one place.
    void removePage(std::size_t number);
    // Moves the page one place earlier (`by` -1) or later (+1), in the place of its neighbour;
    // up into a gap, never down into a place no page holds. Whether it moved.
    bool movePage(std::size_t number, int by);

    // Keeps the page's content in the history, or fails saying the page stays as it is. A page
    // that is not there, or is a link, holds nothing of the quiz's to keep.
    void keep(std::size_t number);

private:
    void rename(std::size_t from, std::size_t to) const;

    QuizDirectory directory_;
    VersionHistory* history_;
};

}  // namespace tovrin::editor
