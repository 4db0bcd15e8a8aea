// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_fit.h"

#include <algorithm>
#include <cstdint>

namespace tovrin::picture {

PixelSize fitPictureSize(PixelSize natural, PixelSize box) {
    if (natural.width <= box.width && natural.height <= box.height) {
        return natural;
    }
    const std::int64_t width = natural.width;
    const std::int64_t height = natural.height;
    // Whole numbers only, so that the truncation is exact: the width limits when the picture is
    // relatively wider than the box.
    if (width * box.height > height * box.width) {
        const auto fitted = static_cast<int>(height * box.width / width);
        return {box.width, std::max(fitted, 1)};
    }
    const auto fitted = static_cast<int>(width * box.height / height);
    return {std::max(fitted, 1), box.height};
}

}  // namespace tovrin::picture
