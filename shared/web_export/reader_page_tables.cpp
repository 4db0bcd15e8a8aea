// SPDX-License-Identifier: GPL-2.0-or-later
#include "reader_page_tables.h"

#include <QJsonArray>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "colour_themes.h"
#include "control_places.h"
#include "font_roles.h"
#include "player_strip.h"
#include "readable_colour.h"
#include "strip_glyphs.h"
#include "system_colours.h"
#include "window_texts.h"

namespace tovrin::web {
namespace {

// The tables' names and texts go into the page as they stand.
constexpr bool isPlainText(std::string_view text) {
    return text.find_first_of("<>&\"'") == std::string_view::npos;
}
static_assert(std::ranges::all_of(player::kColourThemes, [](const player::ColourTheme& theme) {
    return isPlainText(theme.item) && isPlainText(theme.caption);
}));
static_assert(std::ranges::all_of(player::kControlPlaces, [](const player::ControlPlace& row) {
    return isPlainText(row.name);
}));
static_assert(std::ranges::all_of(player::kPageButtonCaptions, isPlainText));
static_assert(std::ranges::all_of(player::kPlayerButtonNames, isPlainText));
static_assert(std::ranges::all_of(player::kMainMenuItems, [](const player::ControlText& row) {
    return isPlainText(row.name) && isPlainText(row.text);
}));
static_assert(std::ranges::all_of(player::kPlayerStrip, [](const player::StripButton& row) {
    return isPlainText(row.command) && isPlainText(row.glyph->name);
}));
// A family's name goes into the style in double quotes.
static_assert(std::ranges::all_of(player::kFontRoles, [](const player::WindowFont& font) {
    return isPlainText(font.name) && isPlainText(font.family) && isPlainText(font.generic) &&
           std::ranges::all_of(font.standIns, [](const player::StandIn& standIn) {
               return isPlainText(standIn.family);
           });
}));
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

// A family as CSS names it: quoted where it has more than one word.
std::string familyName(std::string_view family) {
    return family.find(' ') == std::string_view::npos ? std::string(family)
                                                      : "\"" + std::string(family) + "\"";
}

// The reader's font as the CSS shorthand: weight, size, the family, its stand-ins (the browser's
// own among them) and the generic family last.
std::string cssFont(const player::WindowFont& font) {
    std::string value;
    // A regular weight is the shorthand's own.
    if (font.weight != 400) {
        value += std::to_string(font.weight) + " ";
    }
    value += pixels(font.pixelSize) + " " + familyName(font.family);
    for (const player::StandIn& standIn : font.standIns) {
        value += ", " + familyName(standIn.family);
    }
    return value + ", " + std::string(font.generic);
}

// As short as it can be written: "4.5", "2".
std::string number(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The glyph's shapes as an SVG path, in the grid's coordinates.
std::string pathData(const player::StripGlyph& glyph) {
    std::string data;
    for (const player::GlyphShape& shape : glyph.shapes) {
        const player::GlyphBox& box = shape.box;
        switch (shape.kind) {
            case player::ShapeKind::Triangle: {
                const auto& [a, b, c] = shape.corners;
                data += "M" + number(a.x) + " " + number(a.y) + "L" + number(b.x) + " " +
                        number(b.y) + "L" + number(c.x) + " " + number(c.y) + "Z";
                break;
            }
            case player::ShapeKind::Rectangle:
                data += "M" + number(box.left) + " " + number(box.top) + "h" + number(box.width) +
                        "v" + number(box.height) + "h-" + number(box.width) + "z";
                break;
            case player::ShapeKind::Ellipse: {
                // Two half arcs from the left end of its middle.
                const std::string radii = number(box.width / 2) + " " + number(box.height / 2);
                data += "M" + number(box.left) + " " + number(box.top + box.height / 2) + "a" +
                        radii + " 0 1 0 " + number(box.width) + " 0a" + radii + " 0 1 0-" +
                        number(box.width) + " 0z";
                break;
            }
        }
    }
    return data;
}

std::string stateName(player::StripState state) {
    return std::string(player::kStripStateNames[player::stateIndex(state)]);
}

std::string menu(const player::ControlText& opener, const std::string& items) {
    const std::string id(opener.name);
    return "<div class=\"menu\" role=\"none\">\n<button id=\"" + id +
           "\" type=\"button\" role=\"menuitem\" aria-haspopup=\"menu\" aria-expanded=\"false\" "
           "aria-controls=\"" +
           id + "-items\">" + std::string(opener.text) + "</button>\n<div id=\"" + id +
           "-items\" role=\"menu\" aria-labelledby=\"" + id + "\" hidden>\n" + items +
           "</div>\n</div>\n";
}

// The menu items of "Оформление", each carrying its colour in data-theme and the info text's
// colour on it in data-info.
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

std::string readerTablesStyle() {
    using namespace system_colour;
    std::string style = ":root { ";
    style += property("client-width", pixels(player::kClientWidth));
    style += property("client-height", pixels(player::kClientHeight));
    style += property("theme", cssColour(player::kStartTheme.colour));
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
    for (const player::WindowFont& font : player::kFontRoles) {
        style += property(font.name, cssFont(font));
    }
    style += "}\n";
    for (const player::StripGlyph& glyph : player::kStripGlyphs) {
        style += "#MediaPlayer1 [data-glyph=\"" + std::string(glyph.name) + "\"] { " +
                 property("glyph-ink", cssColour(glyph.colours.usable)) +
                 property("glyph-grey", cssColour(glyph.colours.grey)) +
                 property("glyph-shade", cssColour(glyph.colours.shade)) + "}\n";
    }
    style += "@media " + windowLayoutCondition() + " {\n";
    // The table's order is the reader's stacking order; the info text lies above every control.
    int layer = 0;
    for (const player::ControlPlace& row : player::kControlPlaces) {
        const player::Place& place = row.place;
        style += "#" + std::string(row.name) + " { left: " + pixels(place.left) +
                 "; top: " + pixels(place.top) + "; width: " + pixels(place.width) +
                 "; height: " + pixels(place.height) + "; z-index: " + std::to_string(++layer) +
                 "; }\n";
    }
    style += "#info { left: " + pixels(player::kInfoLeft) + "; top: " + pixels(player::kInfoTop) +
             "; z-index: " + std::to_string(++layer) + "; }\n}\n";
    return style;
}

std::string menuBar() {
    std::string items;
    for (const player::ControlText& item : player::kMainMenuItems) {
        items += "<button id=\"" + std::string(item.name) +
                 "\" type=\"button\" role=\"menuitem\" tabindex=\"-1\">" + std::string(item.text) +
                 "</button>\n";
    }
    return menu(player::kMainMenu, items) + menu(player::kThemeMenu, colourThemeItems());
}

QJsonObject menuCommands() {
    // The reader's handlers N2Click, N4Click and N3Click.
    using player::controlText;
    using player::kMainMenuItems;
    return {{"source", QString::fromUtf8(controlText(kMainMenuItems, "N2").name)},
            {"author", QString::fromUtf8(controlText(kMainMenuItems, "N4").name)},
            {"exit", QString::fromUtf8(controlText(kMainMenuItems, "N3").name)}};
}

std::string playerStripButtons() {
    // The glyph's grid and its shade beside and below it.
    const std::string width = std::to_string(player::kGlyphWidth + player::kShadeOffset);
    const std::string height = std::to_string(player::kGlyphHeight + player::kShadeOffset);
    const std::string shade = std::to_string(player::kShadeOffset);
    std::string buttons;
    bool first = true;
    for (const player::StripButton& row : player::kPlayerStrip) {
        const std::string path = pathData(*row.glyph);
        buttons += "<button type=\"button\" data-glyph=\"" + std::string(row.glyph->name) +
                   "\" data-command=\"" + std::string(row.command) + "\" aria-label=\"" +
                   std::string(row.accessibleName) + "\" aria-disabled=\"" +
                   (row.usable.contains(player::kStripAtStart) ? "false" : "true") +
                   "\" tabindex=\"" + (first ? "0" : "-1") + "\"><svg width=\"" + width +
                   "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
                   "\" aria-hidden=\"true\"><path class=\"shade\" transform=\"translate(" + shade +
                   " " + shade + ")\" d=\"" + path + "\"/><path class=\"ink\" d=\"" + path +
                   "\"/></svg></button>\n";
        first = false;
    }
    return buttons;
}

QJsonObject playerStripRules() {
    QJsonArray states;
    for (const std::string_view name : player::kStripStateNames) {
        states.append(QString::fromUtf8(name));
    }
    QJsonArray buttons;
    for (const player::StripButton& row : player::kPlayerStrip) {
        const player::DeviceRule& device = player::deviceRule(row.device);
        QJsonArray usable;
        QJsonArray after;
        for (std::size_t i = 0; i < player::kStripStateNames.size(); ++i) {
            const auto state = static_cast<player::StripState>(i);
            if (row.usable.contains(state)) {
                usable.append(QString::fromStdString(stateName(state)));
            }
            after.append(QString::fromStdString(stateName(device.after[i])));
        }
        buttons.append(QJsonObject{
            {"command", QString::fromUtf8(row.command)},
            {"device", QString::fromUtf8(device.name)},
            {"usable", usable},
            {"after", after},
            {"followsDevice", device.followsDevice},
            {"takesSpace", row.takesSpace},
        });
    }
    return {
        {"states", states},
        {"atStart", QString::fromStdString(stateName(player::kStripAtStart))},
        {"opened", QString::fromStdString(stateName(player::kStripOpened))},
        {"ended", QString::fromStdString(stateName(player::kStripEnded))},
        {"buttons", buttons},
    };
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

std::map<std::string, std::string> windowTexts() {
    return {
        {"caption", std::string(player::kWindowCaption)},
        {"info", std::string(player::kInfoStartText)},
        {"picture", std::string(player::kDefaultPictureName)},
        {"player", std::string(player::kPlayerName)},
    };
}

}  // namespace tovrin::web
