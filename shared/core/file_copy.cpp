// SPDX-License-Identifier: GPL-2.0-or-later
#include "file_copy.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "failures.h"

namespace tovrin {
namespace {

// Puts a descriptor's offset back: SEEK_DATA and SEEK_HOLE move it, and the caller may be
// reading the file as well.
class KeptOffset {
public:
    explicit KeptOffset(int fd) : fd_(fd), at_(::lseek(fd, 0, SEEK_CUR)) {}
    ~KeptOffset() {
        if (at_ >= 0) {
            ::lseek(fd_, at_, SEEK_SET);
        }
    }
    KeptOffset(const KeptOffset&) = delete;
    KeptOffset& operator=(const KeptOffset&) = delete;

private:
    int fd_;
    off_t at_;
};

off_t fileSize(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        throw EReadError();
    }
    return status.st_size;
}

// Where the first data at or after `at` lies; `end` when only holes are left. A file system
// that cannot tell has data everywhere.
off_t nextData(int fd, off_t at, off_t end) {
    const off_t data = ::lseek(fd, at, SEEK_DATA);
    if (data < 0) {
        return errno == ENXIO ? end : at;
    }
    return std::min(std::max(data, at), end);
}

// Where the hole after the data at `data` begins; the end when the file system cannot tell, or
// tells nothing that moves on.
off_t nextHole(int fd, off_t data, off_t end) {
    const off_t hole = ::lseek(fd, data, SEEK_HOLE);
    return hole <= data ? end : std::min(hole, end);
}

// Fills `buffer` from `at` on; less only at the end of the file.
std::size_t readAt(int fd, char* buffer, std::size_t size, off_t at) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, buffer + done, size - done, at + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw EReadError();
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void writeAt(int fd, const char* buffer, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, buffer, size, at);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            throw EWriteError();
        }
        buffer += put;
        size -= static_cast<std::size_t>(put);
        at += put;
    }
}

std::size_t pieceAt(off_t at, off_t end) {
    return static_cast<std::size_t>(std::min(end - at, static_cast<off_t>(kFilePiece)));
}

}  // namespace

namespace {

// Copies at most `limit` bytes from the start; nothing when `going` stopped it.
std::optional<std::uint64_t> copyData(int from, int to, std::uint64_t limit,
                                      const std::function<bool(double)>& going) {
    const KeptOffset kept(from);
    off_t length = fileSize(from);
    if (limit < static_cast<std::uint64_t>(length)) {
        length = static_cast<off_t>(limit);
    }
    const off_t whole = length;
    const auto piece = std::make_unique_for_overwrite<char[]>(kFilePiece);
    off_t at = 0;
    while (at < length) {
        const off_t data = nextData(from, at, length);
        const off_t hole = data < length ? nextHole(from, data, length) : length;
        for (at = data; at < hole;) {
            const std::size_t want = pieceAt(at, hole);
            const std::size_t got = readAt(from, piece.get(), want, at);
            writeAt(to, piece.get(), got, at);
            at += static_cast<off_t>(got);
            if (got < want) {
                // It was cut short while we copied: what it holds now.
                length = at;
                break;
            }
            if (going && !going(static_cast<double>(at) / static_cast<double>(whole))) {
                return std::nullopt;
            }
        }
    }
    // The holes at its end hold no data to write; the length says they are there.
    if (::ftruncate(to, length) != 0) {
        throw EWriteError();
    }
    return static_cast<std::uint64_t>(length);
}

}  // namespace

std::uint64_t copyFileData(int from, int to) {
    return *copyData(from, to, std::numeric_limits<std::uint64_t>::max(), {});
}

bool copyFileStart(int from, int to, std::uint64_t length,
                   const std::function<bool(double)>& going) {
    return copyData(from, to, length, going).has_value();
}

bool sameFileContent(int first, int second) {
    const KeptOffset keptFirst(first);
    const KeptOffset keptSecond(second);
    const off_t size = fileSize(first);
    if (fileSize(second) != size) {
        return false;
    }
    const auto a = std::make_unique_for_overwrite<char[]>(kFilePiece);
    const auto b = std::make_unique_for_overwrite<char[]>(kFilePiece);
    off_t at = 0;
    while (at < size) {
        at = std::min(nextData(first, at, size), nextData(second, at, size));
        if (at >= size) {
            break;
        }
        const std::size_t want = pieceAt(at, size);
        const std::size_t gotA = readAt(first, a.get(), want, at);
        const std::size_t gotB = readAt(second, b.get(), want, at);
        // One that changed its size meanwhile holds something else than it did.
        if (gotA != want || gotB != want || std::memcmp(a.get(), b.get(), want) != 0) {
            return false;
        }
        at += static_cast<off_t>(want);
    }
    return true;
}

}  // namespace tovrin
