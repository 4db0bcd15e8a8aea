// SPDX-License-Identifier: GPL-2.0-or-later
// The fonts of the reader's windows, by what they show: the windows take them from this table,
// and the web page's style is written from it.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace tovrin::player {

// A family looked for, in order, where the one designed on Windows is missing.
struct StandIn {
    std::string_view family;
    // Only a browser looks for it, on a system that has it: a Linux desktop has neither, and its
    // font configuration gives the reader a stand-in of its own for them.
    bool browserOnly;
};

inline constexpr auto kSansStandIns = std::to_array<StandIn>({
    {"Liberation Sans", false},
    {"Arial", true},
    {"Helvetica", true},
    {"DejaVu Sans", false},
});

enum class FontRole { Window, Info };

struct WindowFont {
    FontRole role;
    std::string_view name;    // the page's custom property, --<name>
    std::string_view family;  // as designed
    std::span<const StandIn> standIns;
    std::string_view generic;  // the page's last resort
    int pixelSize;
    int weight;  // 400 regular, 700 bold, as Qt and CSS count
};

// In the order of FontRole.
inline constexpr auto kFontRoles = std::to_array<WindowFont>({
    // The controls, the menus and the source view: 8 points at 96 dots per inch.
    {FontRole::Window, "window-font", "MS Sans Serif", kSansStandIns, "sans-serif", 11, 400},
    {FontRole::Info, "info-font", "Arial Black", kSansStandIns, "sans-serif", 15, 700},
});

static_assert(
    [] {
        for (std::size_t i = 0; i < kFontRoles.size(); ++i) {
            if (kFontRoles[i].role != static_cast<FontRole>(i)) {
                return false;
            }
        }
        return kFontRoles.size() == static_cast<std::size_t>(FontRole::Info) + 1;  // the last role
    }(),
    "one row for each font role, in their order");

constexpr const WindowFont& fontOf(FontRole role) {
    return kFontRoles[static_cast<std::size_t>(role)];
}

}  // namespace tovrin::player
