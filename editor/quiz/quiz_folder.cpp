// SPDX-License-Identifier: GPL-2.0-or-later
#include "quiz_folder.h"

#include <algorithm>
#include <cerrno>

#include "cp1251.h"
#include "editor_texts.h"
#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "file_read.h"
#include "page_files.h"
#include "project_document.h"
#include "slots.h"
#include "system_error_text.h"

namespace tovrin::editor {
namespace {

// Slot 1 lies within this much of a page, unless its slot 0 is longer than any caption.
constexpr std::size_t kCaptionBytes = std::size_t{64} << 10;
// Where a page waits while two pages change places on a file system that cannot swap them.
constexpr std::string_view kPageAside = ".tovrin-page-aside.nvk";

std::string captionOf(const OpenedFile& file) {
    std::string bytes(std::min(file.size, kCaptionBytes), '\0');
    bytes.resize(file.readSome(bytes.data(), bytes.size()));
    ProjectDocument page;
    page.SetText(bytes);
    return cp1251::toUtf8(page.LineAt(slot::kProjectName));
}

}  // namespace

bool keepQuizFile(VersionHistory& history, const QuizDirectory& quiz, std::string_view file) {
    if (quiz.entry(file) != QuizDirectory::Entry::File) {
        return true;
    }
    try {
        return history.keep(quiz.read(file), fullPathText(quiz.programName(file)));
    } catch (const Exception&) {
        return false;
    }
}

QuizFolder::QuizFolder(std::string folder, VersionHistory& history)
    : directory_(std::move(folder)), history_(&history) {}

std::string QuizFolder::pageFile(std::size_t number) const {
    return directory_.programName(player::pageFile(number));
}

bool QuizFolder::hasPage(std::size_t number) const {
    return directory_.entry(player::pageFile(number)) != QuizDirectory::Entry::Missing;
}

std::vector<QuizPage> QuizFolder::pages() const {
    std::vector<QuizPage> pages;
    for (std::size_t number = 1; number <= player::kPageCount; ++number) {
        const QuizDirectory::Entry entry = directory_.entry(player::pageFile(number));
        if (entry == QuizDirectory::Entry::Missing) {
            continue;
        }
        QuizPage page{number, {}, false, entry == QuizDirectory::Entry::Link};
        if (entry == QuizDirectory::Entry::File) {
            try {
                const OpenedFile file = directory_.read(player::pageFile(number));
                page.opens = file.size <= ProjectDocument::kDefaultCapacity;
                if (page.opens) {
                    page.caption = captionOf(file);
                }
            } catch (const Exception&) {
                page.opens = false;
            }
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

std::size_t QuizFolder::addPage(std::string_view text) {
    std::size_t number = player::kPageCount;
    while (number > 0 && !hasPage(number)) {
        --number;
    }
    if (number == player::kPageCount) {
        throw Exception(std::string(texts::kQuizFull));
    }
    try {
        directory_.write(player::pageFile(number + 1), text);
    } catch (const Exception& failure) {
        throw Exception(tovrin::texts::formatMessage(texts::kPageNotAdded, {failure.Message()}));
    }
    return number + 1;
}

void QuizFolder::keep(std::size_t number) {
    if (!keepQuizFile(*history_, directory_, player::pageFile(number))) {
        throw Exception(
            tovrin::texts::formatMessage(texts::kPageNotKept, {fullPathText(pageFile(number))}));
    }
}

void QuizFolder::rename(std::size_t from, std::size_t to) const {
    if (!directory_.rename(player::pageFile(from), player::pageFile(to))) {
        throw Exception(tovrin::texts::formatMessage(
            texts::kPageNotMoved, {fullPathText(pageFile(from)), systemErrorText(errno)}));
    }
}

void QuizFolder::removePage(std::size_t number) {
    if (!hasPage(number)) {
        return;
    }
    keep(number);
    if (!directory_.remove(player::pageFile(number))) {
        throw Exception(tovrin::texts::formatMessage(
            texts::kPageNotRemoved, {fullPathText(pageFile(number)), systemErrorText(errno)}));
    }
    for (std::size_t later = number + 1; later <= player::kPageCount; ++later) {
        if (hasPage(later)) {
            rename(later, later - 1);
        }
    }
}

bool QuizFolder::movePage(std::size_t number, int by) {
    const std::size_t to = number + static_cast<std::size_t>(by);
    if (!hasPage(number) || to < 1 || to > player::kPageCount) {
        return false;
    }
    if (!hasPage(to)) {
        // Down into no page would leave a gap where it stood (and a quiz with no page 1): only
        // up, into a gap, does a page move to a place no page holds.
        if (by > 0) {
            return false;
        }
        rename(number, to);
        return true;
    }
    // The two change places at once, so that both names always name a page; where the file
    // system cannot, through a third name in the folder.
    if (directory_.exchange(player::pageFile(number), player::pageFile(to))) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        throw Exception(tovrin::texts::formatMessage(
            texts::kPageNotMoved, {fullPathText(pageFile(number)), systemErrorText(errno)}));
    }
    const auto move = [&](std::string_view from, std::string_view into) {
        if (!directory_.rename(from, into)) {
            throw Exception(tovrin::texts::formatMessage(
                texts::kPageNotMoved,
                {fullPathText(directory_.programName(from)), systemErrorText(errno)}));
        }
    };
    move(player::pageFile(number), kPageAside);
    move(player::pageFile(to), player::pageFile(number));
    move(kPageAside, player::pageFile(to));
    return true;
}

}  // namespace tovrin::editor
