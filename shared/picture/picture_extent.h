// SPDX-License-Identifier: GPL-2.0-or-later
// How much of a picture file is the picture: a JPEG ends at its end marker, whatever the file
// holds after it (a hole of a gigabyte, or anything appended), so that a copy or a decode takes
// its real bytes and not its file's size.
#pragma once

#include <cstddef>

#include "picture_types.h"

namespace tovrin::picture {

// The bytes from the start of the regular file `fd` of `size` bytes that hold its picture of
// `type`: a JPEG up to and with its end marker (its whole size when it has none); any other type
// whole. Reads only the JPEG's markers and entropy-coded data, never a hole. A failing read
// takes the file whole, so that its decode meets the failure.
std::size_t pictureExtent(int fd, std::size_t size, PictureType type);

}  // namespace tovrin::picture
