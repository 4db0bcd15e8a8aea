// SPDX-License-Identifier: GPL-2.0-or-later
#include "file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "failures.h"
#include "file_names.h"
#include "unique_fd.h"

namespace tovrin {
namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The temporary files of saves: a save that is killed leaves one behind, which a later save
// into the same folder removes once no writer holds its lock.
constexpr char kTemporaryPrefix[] = ".tovrin-save-";
// As many links as the kernel follows before it gives up (ELOOP).
constexpr int kMostLinks = 40;

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A symbolic link is rewritten through, so that it stays a link: to the end of its chain, even
// when that end does not exist yet, which the save then creates. A chain that never ends fails
// as the kernel's would, with ELOOP.
std::string resolveLinks(std::string path) {
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        std::vector<char> target(static_cast<std::size_t>(status.st_size) + 2);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
            return path;
        }
        const std::string next(target.data(), static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : folderOf(path) + "/" + next;
    }
    errno = ELOOP;
    return {};
}

// Removes the temporary files that earlier saves into the folder left behind. A file whose
// writer is still at work is locked, and stays; so does a file that is not ours.
void removeAbandonedSaves(int folderFd) {
    const int listingFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listingFd >= 0 ? ::fdopendir(listingFd) : nullptr;
    if (listing == nullptr) {
        if (listingFd >= 0) {
            ::close(listingFd);
        }
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strncmp(entry->d_name, kTemporaryPrefix, sizeof kTemporaryPrefix - 1) != 0) {
            continue;
        }
        const UniqueFd file(
            ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (file && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid() && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(folderFd, entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

// SIGPIPE held back on this thread while it writes to a pipe or socket, so that a reader that
// goes away fails the write with EPIPE instead of ending the program; a SIGPIPE the write raised
// is taken back before the mask is restored.
class SigpipeHeldBack {
public:
    SigpipeHeldBack() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        wasPending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~SigpipeHeldBack() {
        if (!wasPending_) {
            const timespec now{};
            while (::sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeHeldBack(const SigpipeHeldBack&) = delete;
    SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool wasPending_ = false;
};

// Writes to a pipe, device or socket opened without blocking. A reader that takes nothing for
// `stalledReader`, or goes away, fails the write: the program never waits on it for long.
bool writeWithoutBlocking(int fd, std::string_view bytes, std::chrono::milliseconds stalledReader) {
    const SigpipeHeldBack heldBack;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{fd, POLLOUT, 0};
            const int result = ::poll(&ready, 1, static_cast<int>(stalledReader.count()));
            if (result > 0 || (result < 0 && errno == EINTR)) {
                continue;
            }
        }
        return false;
    }
    return true;
}

// The permission bits a newly created file gets.
mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void syncFolder(int folderFd) {
    const UniqueFd directory(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory) {
        ::fsync(directory.get());
    }
}

// Takes the disk space for `size` bytes of the file before its old bytes are overwritten, so
// that a full disk fails while the old content is still whole. A file system that cannot
// reserve space is written without the reservation.
void reserveSpace(int fd, std::size_t size) {
    if (size == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) {
        return;
    }
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) {
        throw EWriteError();
    }
}

// Rewrites an existing regular file where it stands, for a folder that takes no new file.
void writeInPlace(UniqueFd& target, std::string_view bytes) {
    const int flags = ::fcntl(target.get(), F_GETFL);
    ::fcntl(target.get(), F_SETFL, flags & ~O_NONBLOCK);
    reserveSpace(target.get(), bytes.size());
    if (!writeAll(target.get(), bytes) ||
        ::ftruncate(target.get(), static_cast<off_t>(bytes.size())) != 0 || target.close() != 0) {
        throw EWriteError();
    }
}

// Writes to a target that cannot be replaced by a rename: a pipe, device or socket.
void writeToStream(UniqueFd& target, std::string_view bytes,
                   std::chrono::milliseconds stalledReader) {
    if (!writeWithoutBlocking(target.get(), bytes, stalledReader) || target.close() != 0) {
        throw EWriteError();
    }
}

// A name for a temporary file no other save picks at the same time.
std::string temporaryName() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[8];
    if (::getentropy(random, sizeof random) != 0) {
        const auto fallback =
            static_cast<unsigned long>(::getpid()) ^ static_cast<unsigned long>(::time(nullptr));
        std::memcpy(random, &fallback, std::min(sizeof random, sizeof fallback));
    }
    std::string name = kTemporaryPrefix;
    for (const unsigned char byte : random) {
        name += kLetters[byte % (sizeof kLetters - 1)];
    }
    return name;
}

// A new temporary file in the folder, made with O_EXCL so that nothing planted under its name is
// written through, and locked for as long as this save runs. One that a sweep by another save
// removed before the lock was taken is made again.
UniqueFd createTemporaryFile(int folderFd, std::string& name) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = temporaryName();
        UniqueFd file(::openat(folderFd, name.c_str(),
                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file) {
            if (errno == EEXIST) {
                continue;
            }
            return file;
        }
        struct stat status {};
        if (::flock(file.get(), LOCK_EX) == 0 && ::fstat(file.get(), &status) == 0 &&
            status.st_nlink > 0) {
            return file;
        }
    }
    errno = EEXIST;
    return UniqueFd();
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile(int folderFd, std::string name) : folderFd_(folderFd), name_(std::move(name)) {}
    ~TemporaryFile() {
        if (!name_.empty()) {
            ::unlinkat(folderFd_, name_.c_str(), 0);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& name() const { return name_; }
    void release() { name_.clear(); }

private:
    int folderFd_;
    std::string name_;
};

}  // namespace

namespace {

// The target `name` resolves to, and whether it is a file there now (`status` then filled);
// fails when it cannot be written.
std::string resolvedTarget(std::string_view name, UniqueFd& existing, struct stat& status) {
    std::string target = resolveLinks(hostPath(name));
    if (target.empty()) {
        throw EFCreateError::forFile(name, errno);
    }
    // Opening for writing without creating or truncating shows whether the target may be
    // written, and changes nothing. O_NONBLOCK keeps a pipe with no reader from blocking.
    existing = UniqueFd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (existing) {
        if (::fstat(existing.get(), &status) != 0) {
            throw EFCreateError::forFile(name, errno);
        }
    } else if (errno != ENOENT) {
        throw EFCreateError::forFile(name, errno);
    }
    return target;
}

// The content `write` puts into a temporary file in the folder, renamed over `leaf` there unless
// `write` gives up. `existing` is the status of the file it replaces, or null when there is none.
// `noTemporary` is told the errno when the folder takes no new file, and returns whether it
// wrote the target some other way; if it did not, that fails the save.
bool replaceInOpenFolder(int folderFd, const std::string& leaf, std::string_view name,
                         const struct stat* existing, const std::function<bool(int)>& write,
                         const std::function<bool(int)>& noTemporary) {
    removeAbandonedSaves(folderFd);
    std::string temporaryName;
    UniqueFd temporary = createTemporaryFile(folderFd, temporaryName);
    if (!temporary) {
        const int error = errno;
        if (noTemporary(error)) {
            return true;
        }
        throw EFCreateError::forFile(name, error);
    }
    TemporaryFile cleanup(folderFd, temporaryName);
    // The lock goes with the last descriptor of the file: this one holds it until the rename.
    const UniqueFd lock(::dup(temporary.get()));

    if (existing != nullptr) {
        if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
            if (::fchown(temporary.get(), existing->st_uid, existing->st_gid) != 0) {
                // Only root may give a file away; otherwise the rewritten file is ours.
            }
        }
        ::fchmod(temporary.get(), existing->st_mode & 07777);
    } else {
        ::fchmod(temporary.get(), creationMode());
    }

    if (!write(temporary.get())) {
        return false;
    }
    if (::fsync(temporary.get()) != 0 || temporary.close() != 0) {
        throw EWriteError();
    }
    if (::renameat(folderFd, cleanup.name().c_str(), folderFd, leaf.c_str()) != 0) {
        throw EFCreateError::forFile(name, errno);
    }
    cleanup.release();
    syncFolder(folderFd);
    return true;
}

// The same beside `target`, a host path.
bool replaceThroughTemporary(std::string_view name, const std::string& target,
                             const UniqueFd& existing, const struct stat& status,
                             const std::function<bool(int)>& write,
                             const std::function<bool(int)>& noTemporary) {
    const std::string folder = folderOf(target);
    const UniqueFd folderFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd) {
        throw EFCreateError::forFile(name, errno);
    }
    const auto slash = target.rfind('/');
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    return replaceInOpenFolder(folderFd.get(), leaf, name, existing ? &status : nullptr, write,
                               noTemporary);
}

}  // namespace

void replaceFileContents(std::string_view name, std::string_view bytes,
                         std::chrono::milliseconds stalledReader) {
    UniqueFd existing;
    struct stat status {};
    const std::string target = resolvedTarget(name, existing, status);
    if (existing && !S_ISREG(status.st_mode)) {
        writeToStream(existing, bytes, stalledReader);
        return;
    }
    replaceThroughTemporary(
        name, target, existing, status,
        [bytes](int fd) {
            if (!writeAll(fd, bytes)) {
                throw EWriteError();
            }
            return true;
        },
        [&existing, bytes](int error) {
            if (existing && (error == EACCES || error == EPERM)) {
                writeInPlace(existing, bytes);
                return true;
            }
            return false;
        });
}

bool replaceFileWith(std::string_view name, const std::function<bool(int)>& write) {
    UniqueFd existing;
    struct stat status {};
    const std::string target = resolvedTarget(name, existing, status);
    if (existing && !S_ISREG(status.st_mode)) {
        throw EFCreateError::forFile(name, EINVAL);
    }
    return replaceThroughTemporary(name, target, existing, status, write,
                                   [](int) { return false; });
}

bool replaceInFolder(int folderFd, std::string_view leaf, std::string_view name,
                     const std::function<bool(int fd)>& write) {
    struct stat status {};
    const std::string leafName(leaf);
    const bool exists = ::fstatat(folderFd, leafName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) {
        throw EFCreateError::forFile(name, errno);
    }
    if (exists && S_ISLNK(status.st_mode)) {
        throw EFCreateError::forFile(name, ELOOP);
    }
    if (exists && S_ISDIR(status.st_mode)) {
        throw EFCreateError::forFile(name, EISDIR);
    }
    if (exists && !S_ISREG(status.st_mode)) {
        throw EFCreateError::forFile(name, EINVAL);
    }
    return replaceInOpenFolder(folderFd, leafName, name, exists ? &status : nullptr, write,
                               [](int) { return false; });
}

}  // namespace tovrin
