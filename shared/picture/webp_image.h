// SPDX-License-Identifier: GPL-2.0-or-later
// What a WebP file's container says of its first image, read before any decoder runs: its sizes
// and kind, for the memory its decode takes, and an animation's first frame as a still file.
#pragma once

#include <optional>
#include <vector>

#include "byte_order.h"
#include "picture_fit.h"

namespace tovrin::picture {

struct WebpImage {
    PixelSize canvas;
    // The first image, and where it lies on the canvas: all of it, unless animated.
    PixelSize frame;
    int left = 0;
    int top = 0;
    // A lossless image, whose decoder keeps a 32-bit copy of its own as it decodes.
    bool lossless = false;
    // A lossy image with an alpha plane, which its decoder keeps beside it, a byte a pixel.
    bool alphaPlane = false;
    // An animation's first frame as a still WebP file; empty for a still file, which is read as
    // it is. Qt's reader would make the whole animation's canvas around each frame it reads.
    std::vector<unsigned char> still;
};

// None when the container is not well formed, or holds no image.
std::optional<WebpImage> webpFirstImage(Bytes file);

}  // namespace tovrin::picture
