#include "picture_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "failures.h"
#include "file_read.h"

namespace tovrin::reader {
namespace {

constexpr std::size_t kReadPiece = std::size_t{1} << 20;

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
        const ssize_t got = ::read(file.fd.get(), bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw EReadError();
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace tovrin::reader
