// SPDX-License-Identifier: GPL-2.0-or-later
// The glyphs of the player strip, drawn by the program in a colour and a grey form.
#pragma once

#include <QRect>

#include "player_buttons.h"

class QPainter;

namespace tovrin::reader {

// Draws the glyph of `button` centred in `area`: in colour when usable, else grey and embossed.
void drawPlayerGlyph(QPainter& painter, const QRect& area, PlayerButton button, bool usable);

}  // namespace tovrin::reader
