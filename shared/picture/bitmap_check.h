// SPDX-License-Identifier: GPL-2.0-or-later
// Our own checks of Windows bitmap and icon headers, made before Qt's readers see the pixels.
#pragma once

#include "byte_order.h"
#include "picture_fit.h"

namespace tovrin::picture {

// The bitmap's size. Fails with "Stream read error" when the file is shorter than its headers or
// than the pixel data they promise, and with "Bitmap image is not valid" for a bad field, a side
// over 16384 pixels, or more pixels than decode within the memory budget.
PixelSize checkBitmap(Bytes bytes);

struct IconChoice {
    int index = 0;  // the image of the icon file to show: its largest
    PixelSize size;
};

// The icon's largest image. Fails with "Stream read error" when the file is shorter than its
// directory or an image it lists, and with "Icon image is not valid" for a bad field, a side over
// 16384 pixels, or more pixels than decode within the memory budget.
IconChoice checkIcon(Bytes bytes);

}  // namespace tovrin::picture
