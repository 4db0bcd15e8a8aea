// SPDX-License-Identifier: GPL-2.0-or-later
// The glyphs of the player strip, painted from their table in a colour and a grey form.
#pragma once

#include <QRect>

#include "strip_glyphs.h"

class QPainter;

namespace tovrin::reader {

// Paints `glyph` centred in `area`: in its colour when usable, else grey and embossed.
void drawPlayerGlyph(QPainter& painter, const QRect& area, const player::StripGlyph& glyph,
                     bool usable);

}  // namespace tovrin::reader
