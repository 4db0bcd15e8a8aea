// SPDX-License-Identifier: GPL-2.0-or-later
// The windows' fonts, from the table of font roles, with stand-ins for the Windows families that
// a Linux desktop lacks.
#pragma once

#include <QFont>
#include <QString>

#include "font_roles.h"

namespace tovrin {

// A family at a pixel size; where the family is missing, the reader's sans stand-ins.
QFont designedFont(const QString& family, int pixelSize);

// The font of a role: its family with the reader's stand-ins, its pixel size and its weight.
QFont windowFont(player::FontRole role);

// The controls' font: "MS Sans Serif", 11 pixels.
QFont windowFont();

}  // namespace tovrin
