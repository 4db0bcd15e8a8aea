// The desktop system colours the reader window is drawn in: classic Windows 7 defaults.
#pragma once

#include <QRgb>

namespace tovrin::reader::system_colour {

inline constexpr QRgb kActiveCaption = qRgb(0x99, 0xB4, 0xD1);
inline constexpr QRgb kButtonFace = qRgb(0xF0, 0xF0, 0xF0);
inline constexpr QRgb kWindow = qRgb(0xFF, 0xFF, 0xFF);
inline constexpr QRgb kWindowText = qRgb(0x00, 0x00, 0x00);
inline constexpr QRgb kMenuText = qRgb(0x00, 0x00, 0x00);

}  // namespace tovrin::reader::system_colour
