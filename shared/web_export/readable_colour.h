// SPDX-License-Identifier: GPL-2.0-or-later
// Text colours a page can be read in: the contrast of two colours as the web's accessibility
// guidelines measure it, and a colour changed as little as it must be to reach a contrast.
// Colours are 0xRRGGBB.
#pragma once

#include <cstdint>

namespace tovrin::web {

// The least contrast of normal text with its background, for the page's every text.
inline constexpr double kLeastTextContrast = 4.5;

// From 1 (none) to 21 (black on white).
double contrastRatio(std::uint32_t colour, std::uint32_t background);

// `colour` itself when it has `least` contrast on `background`; else `colour` mixed towards black
// or towards white, whichever takes less of the mix to reach it.
std::uint32_t readableOn(std::uint32_t colour, std::uint32_t background,
                         double least = kLeastTextContrast);

}  // namespace tovrin::web
