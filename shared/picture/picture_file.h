// SPDX-License-Identifier: GPL-2.0-or-later
// Reads a picture file whole into memory, so that the file is not kept open.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "file_read.h"
#include "uninitialised_allocator.h"

namespace tovrin::picture {

using PictureBytes = std::vector<unsigned char, UninitialisedAllocator<unsigned char>>;

// No valid picture of the largest accepted size needs more of its file than this (a bitmap of
// 16384 × 16384 pixels at 32 bits, with its headers); anything beyond it is not read.
inline constexpr std::size_t kMaxPictureFileBytes = (std::size_t{1} << 30) + (std::size_t{1} << 20);

// The file's bytes (file name); fails with "Cannot open file "%s". %s", a directory
// with the system's text for EISDIR, and a failed read with "Stream read error".
PictureBytes readPictureFile(std::string_view name);

// The file (file name) opened as readPictureFile opens it; one larger than any valid picture
// fails with "Out of memory" before a byte of it is read.
OpenedFile openPictureFile(std::string_view name);

// The bytes of the regular file `fd` of `size` bytes, where only the parts that hold data are
// read: a sparse file's holes stay untouched memory, which costs nothing until written.
// Fails with "Stream read error".
PictureBytes readPictureData(int fd, std::size_t size);

}  // namespace tovrin::picture
