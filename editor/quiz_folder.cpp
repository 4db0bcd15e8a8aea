// SPDX-License-Identifier: GPL-2.0-or-later
#include "quiz_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cp1251.h"
#include "editor_texts.h"
#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "file_read.h"
#include "file_replace.h"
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

// Reads at most the first 65536 bytes, so listing a quiz of large pages stays cheap. The string is
// cut to the bytes really read, otherwise zero bytes would follow the text of a short read.
std::string captionOf(const std::string& name) {
    const OpenedFile file = openForReading(name);
    std::string bytes(std::min(file.size, kCaptionBytes), '\0');
    bytes.resize(file.readSome(bytes.data(), bytes.size()));
    ProjectDocument page;
    page.SetText(bytes);
    return cp1251::toUtf8(page.LineAt(slot::kProjectName));
}

}  // namespace

// The history is held by pointer, not by reference, so that a QuizFolder can be assigned, as
// QuizCommands::openQuiz does; it must outlive this object.
QuizFolder::QuizFolder(std::string folder, VersionHistory& history)
    : folder_(std::move(folder)), history_(&history) {}

std::string QuizFolder::pageFile(std::size_t number) const {
    return nameInFolder(folder_, player::pageFile(number));
}

bool QuizFolder::hasPage(std::size_t number) const {
    struct stat status {};
    // lstat does not follow links, so a link to nothing still takes up its number: addPage will
    // not pick that name, and removePage can delete it.
    return ::lstat(hostPath(pageFile(number)).c_str(), &status) == 0;
}

std::vector<QuizPage> QuizFolder::pages() const {
    std::vector<QuizPage> pages;
    for (std::size_t number = 1; number <= player::kPageCount; ++number) {
        if (!hasPage(number)) {
            continue;
        }
        QuizPage page{number, {}, false};
        const std::string name = pageFile(number);
        struct stat status {};
        // stat follows links, so a broken one is listed but marked as not opening. The file type
        // is tested before captionOf opens the file, since opening a pipe can block until
        // something writes to it.
        page.opens =
            ::stat(hostPath(name).c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            static_cast<std::size_t>(status.st_size) <= ProjectDocument::kDefaultCapacity &&
            ::access(hostPath(name).c_str(), R_OK) == 0;
        if (page.opens) {
            try {
                page.caption = captionOf(name);
            } catch (const Exception&) {
                // The file may change or vanish after the tests above; one such page must not make
                // the whole listing fail.
                page.opens = false;
            }
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

std::size_t QuizFolder::addPage(std::string_view text) {
    std::size_t number = player::kPageCount;
    // Searches down from the highest number: with pages 1, 2 and 4 it stops at 4 and the new page
    // is 5. In an empty folder it reaches 0, and the new page is 1.
    while (number > 0 && !hasPage(number)) {
        --number;
    }
    if (number == player::kPageCount) {
        throw Exception(std::string(texts::kQuizFull));
    }
    try {
        replaceFileContents(pageFile(number + 1), text);
    } catch (const Exception& failure) {
        throw Exception(tovrin::texts::formatMessage(texts::kPageNotAdded, {failure.Message()}));
    }
    return number + 1;
}

void QuizFolder::keep(std::size_t number) {
    if (!history_->keep(pageFile(number))) {
        throw Exception(
            tovrin::texts::formatMessage(texts::kPageNotKept, {fullPathText(pageFile(number))}));
    }
}

void QuizFolder::rename(std::size_t from, std::size_t to) const {
    // The system call silently replaces a file already under the target name, so callers must make
    // sure that `to` is free.
    if (::rename(hostPath(pageFile(from)).c_str(), hostPath(pageFile(to)).c_str()) != 0) {
        throw Exception(tovrin::texts::formatMessage(
            texts::kPageNotMoved, {fullPathText(pageFile(from)), systemErrorText(errno)}));
    }
}

void QuizFolder::removePage(std::size_t number) {
    if (!hasPage(number)) {
        return;
    }
    // Must come before the unlink: if the content cannot be kept, the exception leaves the file
    // where it is.
    keep(number);
    if (::unlink(hostPath(pageFile(number)).c_str()) != 0) {
        throw Exception(tovrin::texts::formatMessage(
            texts::kPageNotRemoved, {fullPathText(pageFile(number)), systemErrorText(errno)}));
    }
    // Goes upwards so that each target has just been freed: after removing 2, page 3 becomes 2 and
    // then 4 becomes 3. Going down, 4 would overwrite 3.
    for (std::size_t later = number + 1; later <= player::kPageCount; ++later) {
        if (hasPage(later)) {
            rename(later, later - 1);
        }
    }
}

void QuizFolder::movePage(std::size_t number, int by) {
    // The cast of -1 wraps and the sum wraps back, so page 1 moved earlier gives 0 and is refused.
    // No version is kept for a move, as files change names but not content.
    const std::size_t to = number + static_cast<std::size_t>(by);
    if (!hasPage(number) || to < 1 || to > player::kPageCount) {
        return;
    }
    if (!hasPage(to)) {
        rename(number, to);
        return;
    }
    // The two change places at once, so that both names always name a page; where the file
    // system cannot, through a third name in the folder.
    if (::renameat2(AT_FDCWD, hostPath(pageFile(number)).c_str(), AT_FDCWD,
                    hostPath(pageFile(to)).c_str(), RENAME_EXCHANGE) == 0) {
        return;
    }
    // EINVAL is the answer of a file system without exchange, ENOSYS that of a kernel without the
    // call; other errors would not be cured by the detour, so they are reported.
    if (errno != EINVAL && errno != ENOSYS) {
        throw Exception(tovrin::texts::formatMessage(
            texts::kPageNotMoved, {fullPathText(pageFile(number)), systemErrorText(errno)}));
    }
    const std::string aside = hostPath(nameInFolder(folder_, kPageAside));
    const auto move = [&](const std::string& from, const std::string& into) {
        if (::rename(from.c_str(), into.c_str()) != 0) {
            throw Exception(tovrin::texts::formatMessage(
                texts::kPageNotMoved, {fullPathText(from), systemErrorText(errno)}));
        }
    };
    // Each step moves into a name that the step before has freed. For pages 2 and 3: 2 goes aside,
    // 3 becomes 2, and the file set aside becomes 3.
    move(hostPath(pageFile(number)), aside);
    move(hostPath(pageFile(to)), hostPath(pageFile(number)));
    move(aside, hostPath(pageFile(to)));
}

}  // namespace tovrin::editor
