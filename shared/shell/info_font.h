// SPDX-License-Identifier: GPL-2.0-or-later
// The info text's font, from its row of the table of font roles ("Arial Black", bold, 15 pixels).
#pragma once

#include <QFont>

#include "window_fonts.h"

namespace tovrin {

inline QFont infoFont() {
    return windowFont(player::FontRole::Info);
}

}  // namespace tovrin
