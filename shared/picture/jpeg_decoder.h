// SPDX-License-Identifier: GPL-2.0-or-later
// JPEG pictures through libjpeg-turbo: the header when a picture is loaded, the pixels when it is
// first drawn, at a reduced DCT scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "picture_fit.h"

namespace tovrin::picture {

// What decoding one JPEG may cost, whatever its file claims: the memory libjpeg holds for a
// progressive (or other many-scan) picture's coefficients, and the processor time of the decode.
inline constexpr std::size_t kJpegMemoryBudget = kPictureMemoryBudget;
inline constexpr long kJpegCpuBudgetMs = 5000;

// The picture's size from its header; fails with "Stream read error" when the data ends before
// the header does, and otherwise with "JPEG error #%d" carrying libjpeg's message number. A side
// over 16384 pixels, or a picture whose decoding would hold more than kJpegMemoryBudget, is
// JERR_IMAGE_TOO_BIG.
PixelSize readJpegHeader(std::span<const unsigned char> data);

struct JpegPixels {
    PixelSize size;
    // One 0xAARRGGBB word per pixel, row after row; rows the decoder did not reach stay 0, which
    // is transparent.
    std::vector<std::uint32_t> argb;
    // libjpeg's message number when decoding stopped on an error.
    std::optional<int> failure;
};

// Decodes the pixels at a scale of eighths/8 (1 to 8). Never throws for bad data: a decoder
// error leaves the rows decoded so far and is given in `failure`. A decode that takes more than
// `cpuBudgetMs` of the thread's processor time stops there with JERR_IMAGE_TOO_BIG.
JpegPixels decodeJpeg(std::span<const unsigned char> data, int eighths,
                      long cpuBudgetMs = kJpegCpuBudgetMs);

}  // namespace tovrin::picture
