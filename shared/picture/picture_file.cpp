// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_file.h"

#include <algorithm>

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
        const std::size_t got = file.readSome(bytes.data() + used, bytes.size() - used);
        if (got == 0) {
            break;
        }
        used += got;
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace tovrin::reader
