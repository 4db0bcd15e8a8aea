// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop system colours the windows are drawn in: the classic Windows 7 defaults.
#pragma once

#include <QRgb>

namespace tovrin::system_colour {

inline constexpr QRgb kActiveCaption = qRgb(0x99, 0xB4, 0xD1);
inline constexpr QRgb kGradientActiveCaption = qRgb(0xB9, 0xD1, 0xEA);
inline constexpr QRgb kButtonFace = qRgb(0xF0, 0xF0, 0xF0);
inline constexpr QRgb kWindow = qRgb(0xFF, 0xFF, 0xFF);
inline constexpr QRgb kWindowText = qRgb(0x00, 0x00, 0x00);
inline constexpr QRgb kMenuText = qRgb(0x00, 0x00, 0x00);
inline constexpr QRgb k3DDarkShadow = qRgb(0x69, 0x69, 0x69);
// The text of a disabled control.
inline constexpr QRgb kGrayText = qRgb(0x6D, 0x6D, 0x6D);

}  // namespace tovrin::system_colour
