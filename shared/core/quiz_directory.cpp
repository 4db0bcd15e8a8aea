// SPDX-License-Identifier: GPL-2.0-or-later
#include "quiz_directory.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "failure_texts.h"
#include "file_names.h"
#include "file_replace.h"

namespace tovrin {

namespace quiz_directory_detail {
namespace {

std::vector<std::string> partsOf(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        std::string part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = slash + 1;
    }
    return parts;
}

}  // namespace

UniqueFd openBeneathByWalk(int folderFd, const std::string& path, int flags, mode_t mode) {
    if (!path.empty() && path.front() == '/') {
        errno = EXDEV;
        return UniqueFd();
    }
    const std::vector<std::string> parts = partsOf(path);
    UniqueFd folder(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    if (!folder) {
        return folder;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // ".." could climb out of the folder, as a link could: neither is taken.
        if (parts[i] == "..") {
            errno = EXDEV;
            return UniqueFd();
        }
        struct stat status {};
        const bool last = i + 1 == parts.size();
        if (::fstatat(folder.get(), parts[i].c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(status.st_mode)) {
            errno = ELOOP;
            return UniqueFd();
        }
        if (last) {
            return UniqueFd(
                ::openat(folder.get(), parts[i].c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
        }
        UniqueFd next(::openat(folder.get(), parts[i].c_str(),
                               O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) {
            return next;
        }
        folder = std::move(next);
    }
    // The folder itself.
    return UniqueFd(::openat(folder.get(), ".", flags | O_CLOEXEC, mode));
}

UniqueFd openBeneath(int folderFd, const std::string& path, int flags, mode_t mode) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const std::string name = path.empty() ? "." : path;
    while (true) {
        const long fd = ::syscall(SYS_openat2, folderFd, name.c_str(), &how, sizeof how);
        if (fd >= 0) {
            return UniqueFd(static_cast<int>(fd));
        }
        if (errno == EINTR || errno == EAGAIN) {
            continue;
        }
        if (errno == ENOSYS || errno == EPERM) {
            // No openat2 here, or a filter that refuses it.
            return openBeneathByWalk(folderFd, path, flags, mode);
        }
        return UniqueFd();
    }
}

}  // namespace quiz_directory_detail

using quiz_directory_detail::openBeneath;

QuizDirectory::QuizDirectory(std::string folder) : folder_(std::move(folder)) {}

int QuizDirectory::root() const {
    // A folder removed since (and perhaps made again under its name) is opened anew.
    struct stat status {};
    if (root_ && (::fstat(root_.get(), &status) != 0 || status.st_nlink == 0)) {
        root_.reset();
    }
    if (!root_) {
        const std::string path = hostPath(folder_.empty() ? "." : folder_);
        root_ = UniqueFd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    return root_.get();
}

std::string QuizDirectory::programName(std::string_view file) const {
    return nameInFolder(folder_.empty() ? "." : folder_, file);
}

std::optional<std::string> QuizDirectory::nameInQuiz(std::string_view name) const {
    namespace fs = std::filesystem;
    fs::path path = fs::path(hostPath(name)).lexically_normal();
    if (path.is_absolute()) {
        const fs::path folder = fs::path(fullPathText(folder_.empty() ? "." : folder_));
        path = path.lexically_relative(folder);
        if (path.empty()) {
            return std::nullopt;
        }
    }
    const std::string relative = path.lexically_normal().string();
    if (relative.empty() || relative == "." || relative == ".." || relative.starts_with("../")) {
        return std::nullopt;
    }
    return relative;
}

void QuizDirectory::refuse(std::string_view file, int error, bool forWriting) const {
    const std::string name = fullPathText(programName(file));
    if (error == ELOOP) {
        throw QuizFileRefused(texts::formatMessage(texts::kQuizFileIsLink, {name}));
    }
    if (error == EXDEV) {
        throw QuizFileRefused(texts::formatMessage(texts::kQuizFileOutside, {name}));
    }
    if (forWriting) {
        throw EFCreateError::forFile(programName(file), error);
    }
    throw EFOpenError::forFile(programName(file), error);
}

std::pair<UniqueFd, std::string> QuizDirectory::parentOf(std::string_view file,
                                                         bool forWriting) const {
    const std::string path = hostPath(file);
    const auto slash = path.rfind('/');
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") {
        refuse(file, leaf == ".." ? EXDEV : EISDIR, forWriting);
    }
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const int folderFd = root();
    if (folderFd < 0) {
        refuse(file, errno, forWriting);
    }
    UniqueFd parent = openBeneath(folderFd, folder, O_PATH | O_DIRECTORY);
    if (!parent) {
        refuse(file, errno, forWriting);
    }
    return {std::move(parent), leaf};
}

QuizDirectory::Entry QuizDirectory::entry(std::string_view file) const {
    const std::string path = hostPath(file);
    const auto slash = path.rfind('/');
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const int folderFd = root();
    const UniqueFd parent =
        folderFd >= 0 ? openBeneath(folderFd, folder, O_PATH | O_DIRECTORY) : UniqueFd();
    if (!parent) {
        switch (errno) {
            case ELOOP:
                return Entry::Link;
            case EXDEV:
                return Entry::Outside;
            case ENOENT:
            case ENOTDIR:
                return Entry::Missing;
            default:
                return Entry::Other;
        }
    }
    if (leaf == "..") {
        return Entry::Outside;
    }
    struct stat status {};
    if (::fstatat(parent.get(), leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Entry::Missing : Entry::Other;
    }
    if (S_ISLNK(status.st_mode)) {
        return Entry::Link;
    }
    if (S_ISDIR(status.st_mode)) {
        return Entry::Folder;
    }
    return S_ISREG(status.st_mode) ? Entry::File : Entry::Other;
}

OpenedFile QuizDirectory::read(std::string_view file) const {
    // O_NONBLOCK: opening a named pipe waits for a writer otherwise.
    const int folderFd = root();
    OpenedFile opened{folderFd >= 0
                          ? openBeneath(folderFd, hostPath(file), O_RDONLY | O_NONBLOCK | O_NOCTTY)
                          : UniqueFd()};
    if (!opened.fd) {
        refuse(file, errno, false);
    }
    opened.size = regularFileSize(opened.fd.get(), programName(file));
    return opened;
}

void QuizDirectory::write(std::string_view file, std::string_view bytes) const {
    writeWith(file, [bytes](int fd) {
        std::string_view left = bytes;
        while (!left.empty()) {
            const ssize_t written = ::write(fd, left.data(), left.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                throw EWriteError();
            }
            left.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    });
}

bool QuizDirectory::writeWith(std::string_view file,
                              const std::function<bool(int fd)>& write) const {
    const auto [parent, leaf] = parentOf(file, true);
    struct stat status {};
    if (::fstatat(parent.get(), leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(status.st_mode)) {
        refuse(file, ELOOP, true);
    }
    try {
        return replaceInFolder(parent.get(), leaf, programName(file), write);
    } catch (const EFCreateError&) {
        // A link planted between the look above and the rename is refused as a link too.
        if (::fstatat(parent.get(), leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(status.st_mode)) {
            refuse(file, ELOOP, true);
        }
        throw;
    }
}

bool QuizDirectory::remove(std::string_view file) const {
    const auto [parent, leaf] = parentOf(file, true);
    return ::unlinkat(parent.get(), leaf.c_str(), 0) == 0 || errno == ENOENT;
}

bool QuizDirectory::rename(std::string_view from, std::string_view to) const {
    const auto [fromParent, fromLeaf] = parentOf(from, true);
    const auto [toParent, toLeaf] = parentOf(to, true);
    return ::renameat(fromParent.get(), fromLeaf.c_str(), toParent.get(), toLeaf.c_str()) == 0;
}

bool QuizDirectory::exchange(std::string_view a, std::string_view b) const {
    const auto [aParent, aLeaf] = parentOf(a, true);
    const auto [bParent, bLeaf] = parentOf(b, true);
    return ::renameat2(aParent.get(), aLeaf.c_str(), bParent.get(), bLeaf.c_str(),
                       RENAME_EXCHANGE) == 0;
}

}  // namespace tovrin
