// SPDX-License-Identifier: GPL-2.0-or-later
// How a picture sits in obl: at its natural size when it fits, else scaled down in proportion.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tovrin::picture {

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The picture control's own size.
inline constexpr PixelSize kPictureBox{297, 329};

// No picture type accepts a side longer than this, so no file can exhaust memory.
inline constexpr int kMaxPictureSide = 16384;

// What decoding one picture may hold, whatever its file claims.
inline constexpr std::size_t kPictureMemoryBudget = std::size_t{512} << 20;
// A bitmap or icon is held twice while it is made ready: as its reader decodes it, at up to 32
// bits a pixel, and as the 32-bit copy that is fitted into the box.
inline constexpr std::size_t kBytesPerDecodedPixel = 8;

// Whether a bitmap or icon of these sides (neither below zero) decodes within the budget.
constexpr bool decodesWithinBudget(std::int64_t width, std::int64_t height) {
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <=
           kPictureMemoryBudget / kBytesPerDecodedPixel;
}

// The most fitting a picture decoded by one of Qt's readers holds at once, in bytes: the reader's
// image of `imageBits` a pixel, with `decoderBytes` a pixel more that its decoder keeps as it
// reads; then its 32-bit copy, beside it for fewer bits, in its place for more; then the 32-bit
// image and the `drawn` pixels.
constexpr std::uint64_t fittedPeakBytes(PixelSize size, int imageBits, int decoderBytes,
                                        PixelSize drawn) {
    const auto pixels =
        static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
    const auto image = pixels * static_cast<std::uint64_t>(imageBits) / 8;
    const std::uint64_t decoding = image + pixels * static_cast<std::uint64_t>(decoderBytes);
    const std::uint64_t converting = imageBits < 32 ? image + pixels * 4 : image;
    const std::uint64_t fitting = pixels * 4 + static_cast<std::uint64_t>(drawn.width) *
                                                   static_cast<std::uint64_t>(drawn.height) * 4;
    return std::max({decoding, converting, fitting});
}

// The natural size when it fits in the box; otherwise the largest size of the same proportions
// that fits, each side truncated to whole pixels (but never below one pixel).
PixelSize fitPictureSize(PixelSize natural, PixelSize box = kPictureBox);

}  // namespace tovrin::picture
