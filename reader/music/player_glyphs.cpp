// SPDX-License-Identifier: GPL-2.0-or-later
#include "player_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace tovrin::reader {
namespace {

using player::GlyphBox;
using player::GlyphPoint;
using player::GlyphShape;

QRectF rectOf(const GlyphBox& box) {
    return {box.left, box.top, box.width, box.height};
}

QPainterPath pathOf(const GlyphShape& shape) {
    QPainterPath path;
    switch (shape.kind) {
        case player::ShapeKind::Triangle: {
            QPolygonF corners;
            for (const GlyphPoint& corner : shape.corners) {
                corners << QPointF(corner.x, corner.y);
            }
            path.addPolygon(corners);
            path.closeSubpath();
            break;
        }
        case player::ShapeKind::Rectangle:
            path.addRect(rectOf(shape.box));
            break;
        case player::ShapeKind::Ellipse:
            path.addEllipse(rectOf(shape.box));
            break;
    }
    return path;
}

QPainterPath pathOf(const player::StripGlyph& glyph) {
    QPainterPath path;
    for (const GlyphShape& shape : glyph.shapes) {
        path.addPath(pathOf(shape));
    }
    return path;
}

}  // namespace

void drawPlayerGlyph(QPainter& painter, const QRect& area, const player::StripGlyph& glyph,
                     bool usable) {
    const QPainterPath shape = pathOf(glyph);
    const QPointF origin(area.x() + (area.width() - player::kGlyphWidth) / 2,
                         area.y() + (area.height() - player::kGlyphHeight) / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    if (usable) {
        painter.setBrush(QColor(glyph.colours.usable));
        painter.drawPath(shape.translated(origin));
    } else {
        const QPointF shade(player::kShadeOffset, player::kShadeOffset);
        painter.setBrush(QColor(glyph.colours.shade));
        painter.drawPath(shape.translated(origin + shade));
        painter.setBrush(QColor(glyph.colours.grey));
        painter.drawPath(shape.translated(origin));
    }
    painter.restore();
}

}  // namespace tovrin::reader
