// SPDX-License-Identifier: GPL-2.0-or-later
// The DCT scale at which a JPEG is decoded for drawing: the smallest that still covers the drawn
// size, so that a large photo costs a fraction of a full decode.
#pragma once

#include "picture_fit.h"

namespace tovrin::picture {

// The decoder's output size at a scale of eighths/8, rounded up as the decoder does.
PixelSize jpegScaledSize(PixelSize natural, int eighths);

// The smallest scale in eighths (1 to 8) whose output is at least the drawn size on both sides.
int jpegScaleFor(PixelSize natural, PixelSize drawn);

}  // namespace tovrin::picture
