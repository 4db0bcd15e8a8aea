// SPDX-License-Identifier: GPL-2.0-or-later
#include "file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "failures.h"
#include "file_names.h"

namespace tovrin {

OpenedFile openForReading(std::string_view name) {
    const std::string path = hostPath(name);
    // O_NONBLOCK: opening a named pipe waits for a writer otherwise. It changes nothing for a
    // regular file.
    OpenedFile opened{UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))};
    if (!opened.fd) {
        throw EFOpenError::forFile(name, errno);
    }
    opened.size = regularFileSize(opened.fd.get(), name);
    return opened;
}

std::size_t regularFileSize(int fd, std::string_view name) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        throw EFOpenError::forFile(name, errno);
    }
    // Opening a directory succeeds; reading it would not.
    if (S_ISDIR(status.st_mode)) {
        throw EFOpenError::forFile(name, EISDIR);
    }
    // A pipe, a device or a socket would keep the program waiting, or reading without end.
    if (!S_ISREG(status.st_mode)) {
        throw EFOpenError::forFile(name, ENOTSUP);
    }
    return static_cast<std::size_t>(status.st_size);
}

std::size_t OpenedFile::readSome(void* buffer, std::size_t size) const {
    while (true) {
        const ssize_t got = ::read(fd.get(), buffer, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            throw EReadError();
        }
    }
}

}  // namespace tovrin
