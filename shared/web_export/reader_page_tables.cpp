// SPDX-License-Identifier: GPL-2.0-or-later
#include "reader_page_tables.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "colour_themes.h"
#include "control_places.h"

namespace tovrin::web {
namespace {

// The tables' names and captions go into the page as they stand.
constexpr bool isPlainText(std::string_view text) {
    return text.find_first_of("<>&\"'") == std::string_view::npos;
}
static_assert(std::ranges::all_of(player::kColourThemes, [](const player::ColourTheme& theme) {
    return isPlainText(theme.item) && isPlainText(theme.caption);
}));
static_assert(std::ranges::all_of(player::kControlPlaces, [](const player::ControlPlace& row) {
    return isPlainText(row.name);
}));

std::string pixels(int value) {
    return std::to_string(value) + "px";
}

std::string cssColour(std::uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & 0xFFFFFFu));
    return text;
}

}  // namespace

std::string controlPlacesStyle() {
    std::string style = ":root { --client-width: " + pixels(player::kClientWidth) +
                        "; --client-height: " + pixels(player::kClientHeight) +
                        "; --theme: " + cssColour(player::kStartTheme.colour) + "; }\n";
    for (const player::ControlPlace& row : player::kControlPlaces) {
        const player::Place& place = row.place;
        style += "#" + std::string(row.name) + " { left: " + pixels(place.left) +
                 "; top: " + pixels(place.top) + "; width: " + pixels(place.width) +
                 "; height: " + pixels(place.height) + "; }\n";
    }
    style += "#info { left: " + pixels(player::kInfoLeft) + "; top: " + pixels(player::kInfoTop) +
             "; }\n";
    return style;
}

std::string colourThemeItems() {
    std::string items;
    for (const player::ColourTheme& theme : player::kColourThemes) {
        items += "<button id=\"" + std::string(theme.item) +
                 "\" type=\"button\" role=\"menuitem\" tabindex=\"-1\" data-theme=\"" +
                 cssColour(theme.colour) + "\">" + std::string(theme.caption) + "</button>\n";
    }
    return items;
}

}  // namespace tovrin::web
