/*
 * Builds the editor's window font afresh on each call; the first call also registers the
 * substitute families with Qt, through a static whose initialiser runs just once.
 */
#include "window_style.h"

#include <QStringList>

namespace tovrin::editor::style {
namespace {

constexpr int kWindowFontPixels = 11;

}  // namespace

QFont windowFont() {
    static const bool substituted = [] {
        QFont::insertSubstitutions(
            QStringLiteral("MS Sans Serif"),
            {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("MS Sans Serif"));
    // Set in pixels, not points, so the size does not follow the screen's dpi.
    font.setPixelSize(kWindowFontPixels);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace tovrin::editor::style
