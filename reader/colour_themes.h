// SPDX-License-Identifier: GPL-2.0-or-later
// The window backgrounds of the five colour themes of the menu "Оформление".
#pragma once

#include <QRgb>

#include "system_colours.h"

namespace tovrin::reader::theme {

inline constexpr QRgb kRed = qRgb(128, 0, 0);     // maroon
inline constexpr QRgb kBlue = qRgb(0, 255, 255);  // cyan, not blue
// The colour the window starts with.
inline constexpr QRgb kStandard = system_colour::kActiveCaption;
inline constexpr QRgb kBlack = qRgb(0, 0, 0);
inline constexpr QRgb kWhite = qRgb(255, 255, 255);

}  // namespace tovrin::reader::theme
