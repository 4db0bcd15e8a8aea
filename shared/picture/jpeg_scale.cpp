// SPDX-License-Identifier: GPL-2.0-or-later
#include "jpeg_scale.h"

#include <cstdint>

namespace tovrin::picture {
namespace {

int scaledSide(int side, int eighths) {
    // Adding 7 before the division rounds up: a side of 100 at 3 eighths gives 307 / 8 = 38. The
    // product is 64-bit, so it cannot overflow.
    return static_cast<int>((std::int64_t{side} * eighths + 7) / 8);
}

}  // namespace

PixelSize jpegScaledSize(PixelSize natural, int eighths) {
    return {scaledSide(natural.width, eighths), scaledSide(natural.height, eighths)};
}

int jpegScaleFor(PixelSize natural, PixelSize drawn) {
    for (int eighths = 1; eighths < 8; ++eighths) {
        const PixelSize scaled = jpegScaledSize(natural, eighths);
        if (scaled.width >= drawn.width && scaled.height >= drawn.height) {
            return eighths;
        }
    }
    // A drawn size larger than the natural one also ends here.
    return 8;
}

}  // namespace tovrin::picture
