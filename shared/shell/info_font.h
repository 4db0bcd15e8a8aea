// SPDX-License-Identifier: GPL-2.0-or-later
// The info text's font: "Arial Black", bold, 15 pixels.
#pragma once

#include <QFont>

#include "window_fonts.h"

namespace tovrin {

inline QFont infoFont() {
    QFont font = designedFont(QStringLiteral("Arial Black"), 15);
    font.setBold(true);
    return font;
}

}  // namespace tovrin
