// SPDX-License-Identifier: GPL-2.0-or-later
#include "file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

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

// A symbolic link is rewritten through, so that it stays a link.
std::string resolveLink(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
    }
    return path;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The permission bits a newly created file gets.
mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void syncFolder(const std::string& folder) {
    const UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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

// Rewrites an open file where it stands: for targets that cannot be replaced by a rename
// (devices, pipes) or whose folder takes no new file.
void writeInPlace(UniqueFd& target, bool regular, std::string_view bytes) {
    const int flags = ::fcntl(target.get(), F_GETFL);
    ::fcntl(target.get(), F_SETFL, flags & ~O_NONBLOCK);
    if (regular) {
        reserveSpace(target.get(), bytes.size());
    }
    if (!writeAll(target.get(), bytes) ||
        (regular && ::ftruncate(target.get(), static_cast<off_t>(bytes.size())) != 0) ||
        target.close() != 0) {
        throw EWriteError();
    }
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::string path_;
};

}  // namespace

void replaceFileContents(std::string_view name, std::string_view bytes) {
    const std::string target = resolveLink(hostPath(name));

    // Opening for writing without creating or truncating shows whether the target may be
    // written, and changes nothing. O_NONBLOCK keeps a pipe with no reader from blocking.
    UniqueFd existing(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (existing) {
        if (::fstat(existing.get(), &status) != 0) {
            throw EFCreateError::forFile(name, errno);
        }
        if (!S_ISREG(status.st_mode)) {
            writeInPlace(existing, false, bytes);
            return;
        }
    } else if (errno != ENOENT) {
        throw EFCreateError::forFile(name, errno);
    }

    const std::string folder = folderOf(target);
    std::string temporaryPath = folder + "/.tovrin-save-XXXXXX";
    UniqueFd temporary(::mkostemp(temporaryPath.data(), O_CLOEXEC));
    if (!temporary) {
        const int error = errno;
        if (existing && (error == EACCES || error == EPERM)) {
            writeInPlace(existing, true, bytes);
            return;
        }
        throw EFCreateError::forFile(name, error);
    }
    TemporaryFile cleanup(temporaryPath);

    if (existing) {
        if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
            if (::fchown(temporary.get(), status.st_uid, status.st_gid) != 0) {
                // Only root may give a file away; otherwise the rewritten file is ours.
            }
        }
        ::fchmod(temporary.get(), status.st_mode & 07777);
    } else {
        ::fchmod(temporary.get(), creationMode());
    }

    if (!writeAll(temporary.get(), bytes) || ::fsync(temporary.get()) != 0 ||
        temporary.close() != 0) {
        throw EWriteError();
    }
    if (::rename(cleanup.path().c_str(), target.c_str()) != 0) {
        throw EFCreateError::forFile(name, errno);
    }
    cleanup.release();
    syncFolder(folder);
}

}  // namespace tovrin
