// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop system colours the windows are drawn in: the classic Windows 7 defaults, 0xRRGGBB.
// The reader's and the editor's windows are drawn in them, and the web page takes them from here.
#pragma once

#include <cstdint>

namespace tovrin::system_colour {

inline constexpr std::uint32_t kActiveCaption = 0x99B4D1;
inline constexpr std::uint32_t kGradientActiveCaption = 0xB9D1EA;
inline constexpr std::uint32_t kButtonFace = 0xF0F0F0;
inline constexpr std::uint32_t kWindow = 0xFFFFFF;
inline constexpr std::uint32_t kWindowText = 0x000000;
inline constexpr std::uint32_t kMenuText = 0x000000;
inline constexpr std::uint32_t k3DDarkShadow = 0x696969;
// The text of a disabled control.
inline constexpr std::uint32_t kGrayText = 0x6D6D6D;

}  // namespace tovrin::system_colour
