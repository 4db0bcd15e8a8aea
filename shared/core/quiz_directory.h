// SPDX-License-Identifier: GPL-2.0-or-later
// The one door to a quiz folder, which may come from anyone: its files are reached only beneath
// the folder, and never through a link, so that a link planted in a shared quiz can neither carry
// a file from elsewhere into a page nor make a save write outside the quiz.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "failures.h"
#include "file_read.h"
#include "unique_fd.h"

namespace tovrin {

// A quiz's file that is a link, or lies outside the quiz's folder: it is neither read nor written.
class QuizFileRefused : public Exception {
public:
    using Exception::Exception;
};

class QuizDirectory {
public:
    enum class Entry { Missing, File, Folder, Link, Other, Outside };

    // The quiz in `folder`, a program file name whole or relative to the working directory. The
    // folder itself is the author's choice and is opened as named, links and all, once, when it
    // is first needed (and again should it be removed meanwhile); while it cannot be opened,
    // each step fails as it would for its file in a missing folder.
    explicit QuizDirectory(std::string folder);

    const std::string& folder() const { return folder_; }
    // The program file name of `file` (a name in the quiz, "/" or "\" between folders), for
    // messages and for programs that are given names.
    std::string programName(std::string_view file) const;
    // `name` (as a page's slot 16 gives it) as a name in the quiz, when it lies in the folder by
    // name: a relative name, or a whole one inside the folder's full path.
    std::optional<std::string> nameInQuiz(std::string_view name) const;

    // What stands under `file`; a link anywhere on its way counts as a link.
    Entry entry(std::string_view file) const;

    // The regular file `file`, opened to read without waiting. A link fails with
    // QuizFileRefused, the rest as openForReading fails.
    OpenedFile read(std::string_view file) const;
    // Replaces `file` (in the folder or one beneath it) with `bytes`, written whole or not at all
    // through a temporary file in the same folder. A link fails with QuizFileRefused; anything
    // else but a regular file, or a folder that takes no new file, with EFCreateError.
    void write(std::string_view file, std::string_view bytes) const;
    // The same for content `write` makes as it fills the descriptor; false when it gave up, and
    // the file then stays as it was.
    bool writeWith(std::string_view file, const std::function<bool(int fd)>& write) const;
    // Removes `file`; a link goes as a link, never what it points at. False, with errno, when
    // it is there still.
    bool remove(std::string_view file) const;
    // Renames `from` to `to`, both in the folder; a link moves as a link. Fails with errno.
    bool rename(std::string_view from, std::string_view to) const;
    // Swaps `a` and `b` at once. False, with errno, when they could not be swapped (EINVAL where
    // the file system cannot swap).
    bool exchange(std::string_view a, std::string_view b) const;

private:
    // The folder, opened now if it was not yet; -1, with errno, when it cannot be.
    int root() const;
    // `file`'s folder beneath the quiz's (the quiz's own for a bare name) and its last part.
    std::pair<UniqueFd, std::string> parentOf(std::string_view file, bool forWriting) const;
    [[noreturn]] void refuse(std::string_view file, int error, bool forWriting) const;

    std::string folder_;
    mutable UniqueFd root_;
};

namespace quiz_directory_detail {
// Opens `path` beneath the folder `folderFd` with `flags`, following no link and never leaving
// the folder: ELOOP for a link on the way, EXDEV for a name that leaves it. openat2 does it where
// the kernel has it; elsewhere a walk of O_NOFOLLOW steps.
UniqueFd openBeneath(int folderFd, const std::string& path, int flags, mode_t mode = 0);
// The walk alone, so that it is tested where the kernel has openat2.
UniqueFd openBeneathByWalk(int folderFd, const std::string& path, int flags, mode_t mode);
}  // namespace quiz_directory_detail

}  // namespace tovrin
