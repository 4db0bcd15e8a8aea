// SPDX-License-Identifier: GPL-2.0-or-later
// How a picture sits in obl: at its natural size when it fits, else scaled down in proportion.
#pragma once

namespace tovrin::reader {

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The picture control's own size.
inline constexpr PixelSize kPictureBox{297, 329};

// No picture type accepts a side longer than this, so no file can exhaust memory.
inline constexpr int kMaxPictureSide = 16384;

// The natural size when it fits in the box; otherwise the largest size of the same proportions
// that fits, each side truncated to whole pixels (but never below one pixel).
PixelSize fitPictureSize(PixelSize natural, PixelSize box = kPictureBox);

}  // namespace tovrin::reader
