// SPDX-License-Identifier: GPL-2.0-or-later
#include "window_fonts.h"

#include <QStringList>
#include <span>

namespace tovrin {
namespace {

// The browser looks for the rest on the systems that have them.
QStringList readerStandIns(std::span<const player::StandIn> standIns) {
    QStringList families;
    for (const player::StandIn& standIn : standIns) {
        if (!standIn.browserOnly) {
            families << QString::fromUtf8(standIn.family);
        }
    }
    return families;
}

QFont fontWith(const QString& family, std::span<const player::StandIn> standIns, int pixelSize) {
    // Adding a substitute that is already there changes nothing.
    QFont::insertSubstitutions(family, readerStandIns(standIns));
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

QFont designedFont(const QString& family, int pixelSize) {
    return fontWith(family, player::kSansStandIns, pixelSize);
}

QFont windowFont(player::FontRole role) {
    const player::WindowFont& row = player::fontOf(role);
    QFont font = fontWith(QString::fromUtf8(row.family), row.standIns, row.pixelSize);
    font.setWeight(static_cast<QFont::Weight>(row.weight));
    return font;
}

QFont windowFont() {
    return windowFont(player::FontRole::Window);
}

}  // namespace tovrin
