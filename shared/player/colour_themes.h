// SPDX-License-Identifier: GPL-2.0-or-later
// The colour themes of the reader's menu "Оформление": the reader builds the menu from this
// table, and the web page its own. A theme sets the window's background and nothing else.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tovrin::player {

struct ColourTheme {
    std::string_view item;     // the menu item's name, and its id in the web page
    std::string_view caption;  // UTF-8
    std::uint32_t colour;      // 0xRRGGBB
};

inline constexpr auto kColourThemes = std::to_array<ColourTheme>({
    {"N6", "Красная тема", 0x800000},      // maroon
    {"N7", "Синяя тема", 0x00FFFF},        // cyan, not blue
    {"N8", "Стандартная тема", 0x99B4D1},  // the desktop's active caption colour
    {"N9", "Черная тема", 0x000000},
    {"N10", "Белая тема", 0xFFFFFF},
});

// The theme the window starts with.
inline constexpr const ColourTheme& kStartTheme = kColourThemes[2];

}  // namespace tovrin::player
