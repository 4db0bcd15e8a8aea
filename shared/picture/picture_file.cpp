// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "failures.h"
#include "file_read.h"

namespace tovrin::picture {
namespace {

constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// Zeroes the bytes from `from` to `to`; whole pages are handed back to the system, which makes
// them zero again when touched, so that a hole of a sparse file costs no memory.
void zero(unsigned char* from, unsigned char* to) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(from);
    const auto stop = reinterpret_cast<std::uintptr_t>(to);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t last = stop / page * page;
    if (first < last && madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0) {
        std::fill(from, reinterpret_cast<unsigned char*>(first), 0);
        std::fill(reinterpret_cast<unsigned char*>(last), to, 0);
    } else {
        std::fill(from, to, 0);
    }
}

}  // namespace

PictureBytes readPictureFile(std::string_view name) {
    const OpenedFile file = openForReading(name);
    PictureBytes bytes;
    // One byte more than the file holds, so that the read that meets its end needs no growth.
    bytes.resize(std::min(file.size + 1, kMaxPictureFileBytes));
    std::size_t used = 0;
    while (used < kMaxPictureFileBytes) {
        if (used == bytes.size()) {
            // The file grew, or its size was not known: make room for another piece.
            bytes.resize(std::min(used + kReadPiece, kMaxPictureFileBytes));
        }
        const std::size_t got = file.readSome(bytes.data() + used, bytes.size() - used);
        if (got == 0) {
            break;
        }
        used += got;
    }
    bytes.resize(used);
    return bytes;
}

OpenedFile openPictureFile(std::string_view name) {
    OpenedFile file = openForReading(name);
    if (file.size > kMaxPictureFileBytes) {
        throw EOutOfMemory();
    }
    return file;
}

PictureBytes readPictureData(int fd, std::size_t size) {
    PictureBytes bytes;
    bytes.resize(size);
    const auto end = static_cast<off_t>(size);
    off_t at = 0;
    while (at < end) {
        off_t data = lseek(fd, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO) {
            data = end;  // holes to the end
        } else if (data < 0) {
            data = at;  // a file system that cannot tell: all of it is data
        }
        data = std::min(data, end);
        zero(bytes.data() + at, bytes.data() + data);
        off_t hole = data < end ? lseek(fd, data, SEEK_HOLE) : end;
        hole = hole < 0 ? end : std::min(hole, end);
        for (off_t next = data; next < hole;) {
            const ssize_t got =
                pread(fd, bytes.data() + next, static_cast<std::size_t>(hole - next), next);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                throw EReadError();
            }
            if (got == 0) {
                // The file shrank since its size was taken: what it holds now.
                bytes.resize(static_cast<std::size_t>(next));
                return bytes;
            }
            next += got;
        }
        at = hole;
    }
    return bytes;
}

}  // namespace tovrin::picture
