// SPDX-License-Identifier: GPL-2.0-or-later
// The glyphs of the player strip as shapes on its small grid, with their colours: the reader
// paints them from this table, and the web page's pictures and their style are written from it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace tovrin::player {

// Every glyph lies on a grid of 11 x 9, as small as the classic strip's, centred in its button.
inline constexpr int kGlyphWidth = 11;
inline constexpr int kGlyphHeight = 9;

// A grey glyph is embossed: its shade lies this far right and down, under the grey.
inline constexpr int kShadeOffset = 1;
inline constexpr std::uint32_t kGreyInk = 0xA0A0A0;
inline constexpr std::uint32_t kGreyShade = 0xFFFFFF;

struct GlyphPoint {
    double x;
    double y;
};

struct GlyphBox {
    double left;
    double top;
    double width;
    double height;
};

enum class ShapeKind { Triangle, Rectangle, Ellipse };

// A triangle through its corners, or a rectangle or an ellipse filling its box.
struct GlyphShape {
    ShapeKind kind;
    std::array<GlyphPoint, 3> corners;
    GlyphBox box;
};

constexpr GlyphShape triangle(GlyphPoint a, GlyphPoint b, GlyphPoint c) {
    return {ShapeKind::Triangle, {a, b, c}, {}};
}
constexpr GlyphShape rectangle(GlyphBox box) {
    return {ShapeKind::Rectangle, {}, box};
}
constexpr GlyphShape ellipse(GlyphBox box) {
    return {ShapeKind::Ellipse, {}, box};
}

// The grid's own pieces: a triangle its full height pointing right or left, and an upright bar.
constexpr GlyphShape pointingRight(double x, double width) {
    return triangle({x, 0}, {x + width, kGlyphHeight / 2.0}, {x, kGlyphHeight});
}
constexpr GlyphShape pointingLeft(double x, double width) {
    return triangle({x + width, 0}, {x, kGlyphHeight / 2.0}, {x + width, kGlyphHeight});
}
constexpr GlyphShape bar(double x, double width) {
    return rectangle({x, 0, width, kGlyphHeight});
}

// The shapes of one glyph, filled together. They never overlap, so any fill rule fills them alike.
class GlyphShapes {
public:
    static constexpr std::size_t kMost = 4;

    constexpr GlyphShapes(std::initializer_list<GlyphShape> shapes) : count_(shapes.size()) {
        if (shapes.size() > kMost) {
            throw "a glyph of more shapes than GlyphShapes holds";
        }
        std::ranges::copy(shapes, shapes_.begin());
    }
    constexpr const GlyphShape* begin() const { return shapes_.data(); }
    constexpr const GlyphShape* end() const { return shapes_.data() + count_; }
    constexpr std::size_t size() const { return count_; }

private:
    std::array<GlyphShape, kMost> shapes_{};
    std::size_t count_;
};

// 0xRRGGBB, on a usable button and on a grey one, and the grey glyph's emboss.
struct GlyphColours {
    std::uint32_t usable;
    std::uint32_t grey;
    std::uint32_t shade;
};

inline constexpr GlyphColours kGreen{0x1E8C3A, kGreyInk, kGreyShade};
inline constexpr GlyphColours kBlue{0x1F4EA8, kGreyInk, kGreyShade};
inline constexpr GlyphColours kRed{0xC81E1E, kGreyInk, kGreyShade};
inline constexpr GlyphColours kDark{0x202020, kGreyInk, kGreyShade};

struct StripGlyph {
    std::string_view name;  // the page's style finds it by this name
    GlyphColours colours;
    GlyphShapes shapes;
};

inline constexpr auto kStripGlyphs = std::to_array<StripGlyph>({
    {"play", kGreen, {pointingRight(2, 7)}},
    {"pause", kBlue, {bar(2, 3), bar(6, 3)}},
    {"stop", kDark, {bar(1.5, 8)}},
    {"next", kDark, {pointingRight(0, 4.5), pointingRight(4.5, 4.5), bar(9, 2)}},
    {"prev", kDark, {bar(0, 2), pointingLeft(2, 4.5), pointingLeft(6.5, 4.5)}},
    {"step", kBlue, {pointingRight(2, 5), bar(7.5, 2)}},
    {"back", kBlue, {bar(1.5, 2), pointingLeft(4, 5)}},
    {"record", kRed, {ellipse({1, 0, kGlyphHeight, kGlyphHeight})}},
    {"eject", kDark, {triangle({5.5, 0}, {11, 5}, {0, 5}), rectangle({0, 7, kGlyphWidth, 2})}},
});

// Each shape lies on the grid: the page's picture of a glyph is no larger.
static_assert(std::ranges::all_of(kStripGlyphs, [](const StripGlyph& glyph) {
    return std::ranges::all_of(glyph.shapes, [](const GlyphShape& shape) {
        const auto onGrid = [](GlyphPoint point) {
            return point.x >= 0 && point.x <= kGlyphWidth && point.y >= 0 &&
                   point.y <= kGlyphHeight;
        };
        const GlyphBox& box = shape.box;
        return shape.kind == ShapeKind::Triangle
                   ? std::ranges::all_of(shape.corners, onGrid)
                   : onGrid({box.left, box.top}) &&
                         onGrid({box.left + box.width, box.top + box.height});
    });
}));

// The glyph of `name`, found when the program is compiled.
consteval const StripGlyph& stripGlyph(std::string_view name) {
    for (const StripGlyph& glyph : kStripGlyphs) {
        if (glyph.name == name) {
            return glyph;
        }
    }
    throw "no such glyph";
}

}  // namespace tovrin::player
