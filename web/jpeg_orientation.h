// SPDX-License-Identifier: GPL-2.0-or-later
// A JPEG's Exif orientation, which browsers obey and the reader does not: a page keeps the file's
// bytes but marks its pixels as upright, so that both show them as they lie.
#pragma once

#include <vector>

namespace tovrin::web {

// Sets the orientation of the first Exif block's first image to 1 (upright), where the file has
// one; leaves every other byte, and a file it cannot read, as they are.
void markJpegUpright(std::vector<unsigned char>& jpeg);

}  // namespace tovrin::web
