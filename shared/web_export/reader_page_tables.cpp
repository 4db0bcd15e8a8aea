// SPDX-License-Identifier: GPL-2.0-or-later
#include "reader_page_tables.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "colour_themes.h"
#include "control_places.h"
#include "readable_colour.h"
#include "system_colours.h"
#include "window_texts.h"

namespace tovrin::web {
namespace {

// The tables' names and texts go into the page as they stand.
constexpr bool isPlainText(std::string_view text) {
    // The five characters are those that could end an element's text or a quoted attribute, or
    // begin a tag or an entity. Being constexpr, the test runs in the static_asserts below, so a
    // table text that would need escaping stops the build instead of breaking the page.
    return text.find_first_of("<>&\"'") == std::string_view::npos;
}
// The item becomes an id attribute and the caption a button's text in colourThemeItems, both
// written without escaping.
static_assert(std::ranges::all_of(player::kColourThemes, [](const player::ColourTheme& theme) {
    return isPlainText(theme.item) && isPlainText(theme.caption);
}));
// A control's name serves twice, as a "#name" selector in the style and, for page buttons, as the
// id in the markup. The two must stay the same string for the rule to find its element.
static_assert(std::ranges::all_of(player::kControlPlaces, [](const player::ControlPlace& row) {
    return isPlainText(row.name);
}));
// pageButtons writes these captions straight between its button tags.
static_assert(std::ranges::all_of(player::kPageButtonCaptions, isPlainText));
static_assert(std::ranges::all_of(player::kPlayerButtonNames, isPlainText));
static_assert(std::ranges::all_of(player::kMainMenuItems, [](const player::ControlText& row) {
    return isPlainText(row.name) && isPlainText(row.text);
}));
// These are the single texts that windowTexts hands to the template. The two menus' names are not
// tested here because they serve only as map keys there.
static_assert(isPlainText(player::kWindowCaption) && isPlainText(player::kInfoStartText) &&
              isPlainText(player::kDefaultPictureName) && isPlainText(player::kPlayerName) &&
              isPlainText(player::kMainMenu.text) && isPlainText(player::kThemeMenu.text));

std::string pixels(int value) {
    return std::to_string(value) + "px";
}

// The buffer holds exactly "#", six digits and the terminating null. The mask keeps the number to
// six digits, and the padding keeps leading zeros: 0x0000FF becomes "#0000ff", where "#ff" would
// be no valid colour.
std::string cssColour(std::uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & 0xFFFFFFu));
    return text;
}

// The info text in the reader's colour where it can be read on the theme, else as near to it as
// can be.
std::string infoColourOn(std::uint32_t theme) {
    return cssColour(readableOn(player::kInfoColour, theme));
}

// Gives one custom property with its separator, so that calls can simply be appended to each
// other: "theme" and "#0000ff" give "--theme: #0000ff; ". The value goes in as it is.
std::string property(std::string_view name, const std::string& value) {
    return "--" + std::string(name) + ": " + value + "; ";
}

}  // namespace

// min-width includes its bound, so a viewport of exactly kClientWidth pixels already gets the
// window layout.
std::string windowLayoutCondition() {
    return "(min-width: " + pixels(player::kClientWidth) + ")";
}

// "not" negates the whole query, not just "all", so exactly one of the two conditions holds at any
// width. A max-width one pixel smaller would leave fractional widths, which zooming produces, with
// neither layout.
std::string reflowLayoutCondition() {
    return "not all and " + windowLayoutCondition();
}

// Writes two blocks: the :root properties, which hold in both layouts, and then the placing rules
// inside the window layout's media condition, so that a reflowed page is free of fixed positions.
std::string readerTablesStyle() {
    using namespace system_colour;
    std::string style = ":root { ";
    style += property("client-width", pixels(player::kClientWidth));
    style += property("client-height", pixels(player::kClientHeight));
    style += property("theme", cssColour(player::kStartTheme.colour));
    // This colour fits the starting theme only. Each item of colourThemeItems carries its own,
    // since a text colour readable on one theme may not be on another.
    style += property("info-colour", infoColourOn(player::kStartTheme.colour));
    style += property("button-face", cssColour(kButtonFace));
    style += property("caption-from", cssColour(kActiveCaption));
    style += property("caption-to", cssColour(kGradientActiveCaption));
    style += property("window", cssColour(kWindow));
    style += property("window-text", cssColour(kWindowText));
    // The source view: the disabled text's grey on the menu text's colour, lightened as little as
    // it must be to be read.
    style += property("source-background", cssColour(kMenuText));
    style += property("source-text", cssColour(readableOn(kGrayText, kMenuText)));
    // Closes :root and opens the media block, which the last line appended below closes together
    // with the rule for #info.
    style += "}\n@media " + windowLayoutCondition() + " {\n";
    // The table's order is the reader's stacking order; the info text lies above every control.
    int layer = 0;
    // The counter is raised before it is written, so the first row gets z-index 1 and a later row
    // covers an earlier one where they overlap. Reordering the table therefore changes what is
    // seen on top.
    for (const player::ControlPlace& row : player::kControlPlaces) {
        const player::Place& place = row.place;
        style += "#" + std::string(row.name) + " { left: " + pixels(place.left) +
                 "; top: " + pixels(place.top) + "; width: " + pixels(place.width) +
                 "; height: " + pixels(place.height) + "; z-index: " + std::to_string(++layer) +
                 "; }\n";
    }
    // Taking one more step of the same counter puts the info text above the last control, however
    // many rows the table has. It gets a corner but no width or height, so its text sets its size.
    style += "#info { left: " + pixels(player::kInfoLeft) + "; top: " + pixels(player::kInfoTop) +
             "; z-index: " + std::to_string(++layer) + "; }\n}\n";
    return style;
}

std::string colourThemeItems() {
    std::string items;
    for (const player::ColourTheme& theme : player::kColourThemes) {
        // The tabindex of -1 keeps the item out of the Tab order while a script can still focus
        // it, as is usual for menu items.
        items += "<button id=\"" + std::string(theme.item) +
                 "\" type=\"button\" role=\"menuitem\" tabindex=\"-1\" data-theme=\"" +
                 cssColour(theme.colour) + "\" data-info=\"" + infoColourOn(theme.colour) + "\">" +
                 std::string(theme.caption) + "</button>\n";
    }
    return items;
}

// The table's order decides the order here, and a name's position is its page's index: 0 stands
// for page 2. pageButtons and the quiz's JSON both rely on that. The views point into the constant
// table, so they stay valid.
std::vector<std::string_view> pageButtonNames() {
    std::vector<std::string_view> names;
    for (const player::ControlPlace& row : player::kControlPlaces) {
        if (row.kind == player::ControlKind::PageButton) {
            names.push_back(row.name);
        }
    }
    return names;
}

std::string pageButtons(const std::array<bool, 6>& present) {
    const std::vector<std::string_view> names = pageButtonNames();
    std::string buttons;
    for (std::size_t page = 0; page < names.size(); ++page) {
        // Index 0 is page 2 in `present`, in the names and in the captions alike, so the three
        // must keep the same order. The checked at() throws if the table ever names more page
        // buttons than the arrays hold. A page that is absent leaves no markup at all.
        if (present.at(page)) {
            buttons += "<button id=\"" + std::string(names[page]) + "\" type=\"button\">" +
                       std::string(player::kPageButtonCaptions.at(page)) + "</button>\n";
        }
    }
    return buttons;
}

// The keys are the names the page's template asks for, so renaming one here needs the same change
// there. The values are put into the markup unescaped, which the static_asserts at the top allow.
std::map<std::string, std::string> windowTexts() {
    std::map<std::string, std::string> texts{
        {"caption", std::string(player::kWindowCaption)},
        {"info", std::string(player::kInfoStartText)},
        {"picture", std::string(player::kDefaultPictureName)},
        {"player", std::string(player::kPlayerName)},
        {std::string(player::kMainMenu.name), std::string(player::kMainMenu.text)},
        {std::string(player::kThemeMenu.name), std::string(player::kThemeMenu.text)},
    };
    for (const player::ControlText& item : player::kMainMenuItems) {
        // emplace keeps an entry that is already there, so a menu item named like one of the fixed
        // keys above would be dropped and not replace it.
        texts.emplace(item.name, item.text);
    }
    // The buttons are numbered from zero in the table's order, giving the keys "player0",
    // "player1" and so on.
    for (std::size_t i = 0; i < player::kPlayerButtonNames.size(); ++i) {
        texts.emplace("player" + std::to_string(i), player::kPlayerButtonNames[i]);
    }
    return texts;
}

}  // namespace tovrin::web
