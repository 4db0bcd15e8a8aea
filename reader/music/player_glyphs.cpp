// SPDX-License-Identifier: GPL-2.0-or-later
#include "player_glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace tovrin::reader {
namespace {

// Glyphs are drawn on an 11 x 9 grid, as small as the classic strip's.
constexpr int kGlyphWidth = 11;
// Also the full height of the triangles and bars, so the shapes below vary only in x and width.
constexpr int kGlyphHeight = 9;

// The flat side is at `x` and the tip at `x + width`, halfway down the grid at 4.5. In both
// triangle functions `x` is the left edge of the shape, so that neighbouring parts can be laid out
// by adding widths.
QPainterPath triangleRight(qreal x, qreal width) {
    QPainterPath path;
    path.moveTo(x, 0);
    path.lineTo(x + width, kGlyphHeight / 2.0);
    path.lineTo(x, kGlyphHeight);
    path.closeSubpath();
    return path;
}

QPainterPath triangleLeft(qreal x, qreal width) {
    QPainterPath path;
    path.moveTo(x + width, 0);
    path.lineTo(x, kGlyphHeight / 2.0);
    path.lineTo(x + width, kGlyphHeight);
    path.closeSubpath();
    return path;
}

QPainterPath bar(qreal x, qreal width) {
    QPainterPath path;
    path.addRect(x, 0, width, kGlyphHeight);
    return path;
}

QPainterPath shapeOf(PlayerButton button) {
    switch (button) {
        case PlayerButton::Play:
            return triangleRight(2, 7);
        case PlayerButton::Pause:
            // The `+` of two paths is their union. The bars cover 2 to 5 and 6 to 9, which leaves
            // a gap of one unit.
            return bar(2, 3) + bar(6, 3);
        case PlayerButton::Stop: {
            QPainterPath path;
            path.addRect(1.5, 0, 8, kGlyphHeight);
            return path;
        }
        case PlayerButton::Next:
            // The parts touch and fill the grid: 0 to 4.5, 4.5 to 9, then the bar from 9 to 11.
            // Prev is the mirror image.
            return triangleRight(0, 4.5) + triangleRight(4.5, 4.5) + bar(9, 2);
        case PlayerButton::Prev:
            return bar(0, 2) + triangleLeft(2, 4.5) + triangleLeft(6.5, 4.5);
        case PlayerButton::Step:
            return triangleRight(2, 5) + bar(7.5, 2);
        case PlayerButton::Back:
            return bar(1.5, 2) + triangleLeft(4, 5);
        case PlayerButton::Record: {
            QPainterPath path;
            // The height serves as the width too, which gives a circle of diameter 9 from x = 1 to
            // 10, centred at 5.5.
            path.addEllipse(1, 0, kGlyphHeight, kGlyphHeight);
            return path;
        }
        case PlayerButton::Eject: {
            QPainterPath path;
            path.moveTo(5.5, 0);
            path.lineTo(11, 5);
            path.lineTo(0, 5);
            path.closeSubpath();
            // The bar starts at 7, two units below the triangle's base at 5, and ends at the
            // grid's lower edge.
            path.addRect(0, 7, kGlyphWidth, 2);
            return path;
        }
    }
    // Reached only by a value outside the enumeration; the empty path draws nothing.
    return {};
}

QColor colourOf(PlayerButton button) {
    switch (button) {
        case PlayerButton::Play:
            return QColor(0x1E, 0x8C, 0x3A);  // green
        case PlayerButton::Pause:
        case PlayerButton::Step:
        case PlayerButton::Back:
            return QColor(0x1F, 0x4E, 0xA8);  // blue
        case PlayerButton::Record:
            return QColor(0xC8, 0x1E, 0x1E);  // red
        case PlayerButton::Stop:
        case PlayerButton::Next:
        case PlayerButton::Prev:
        case PlayerButton::Eject:
            return QColor(0x20, 0x20, 0x20);
    }
    return Qt::black;
}

}  // namespace

void drawPlayerGlyph(QPainter& painter, const QRect& area, PlayerButton button, bool usable) {
    const QPainterPath shape = shapeOf(button);
    // Integer division keeps the origin on whole pixels: in an area 16 wide the glyph starts at
    // (16 - 11) / 2 = 2, not 2.5.
    const QPointF origin(area.x() + (area.width() - kGlyphWidth) / 2,
                         area.y() + (area.height() - kGlyphHeight) / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    if (usable) {
        painter.setBrush(colourOf(button));
        painter.drawPath(shape.translated(origin));
    } else {
        // The white copy, one pixel right and down, must come first: the grey one then covers all
        // but its lower right edge, which gives the embossed look.
        painter.setBrush(Qt::white);
        painter.drawPath(shape.translated(origin + QPointF(1, 1)));
        painter.setBrush(QColor(0xA0, 0xA0, 0xA0));
        painter.drawPath(shape.translated(origin));
    }
    painter.restore();
}

}  // namespace tovrin::reader
