// SPDX-License-Identifier: GPL-2.0-or-later
#include "window_fonts.h"

#include <QStringList>

namespace tovrin {

QFont designedFont(const QString& family, int pixelSize) {
    // Adding a substitute that is already there changes nothing.
    QFont::insertSubstitutions(family,
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

QFont windowFont() {
    return designedFont(QStringLiteral("MS Sans Serif"), 11);
}

}  // namespace tovrin
