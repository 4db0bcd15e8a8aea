/*
 * Builds the window's two fonts through one helper, which registers the substitute families before
 * it makes the font and sizes it in pixels, so that the text does not grow with the screen's DPI.
 */
#include "window_fonts.h"

#include <QStringList>

namespace tovrin::reader {
namespace {

const QStringList kSubstitutes = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};

QFont designedFont(const QString& family, int pixelSize) {
    // Adding a substitute that is already there changes nothing.
    QFont::insertSubstitutions(family, kSubstitutes);
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

QFont windowFont() {
    return designedFont(QStringLiteral("MS Sans Serif"), 11);
}

QFont infoFont() {
    QFont font = designedFont(QStringLiteral("Arial Black"), 15);
    font.setBold(true);
    return font;
}

}  // namespace tovrin::reader
