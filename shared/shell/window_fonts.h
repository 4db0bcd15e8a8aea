// SPDX-License-Identifier: GPL-2.0-or-later
// The windows' fonts, with stand-ins for the Windows families that a Linux desktop lacks.
#pragma once

#include <QFont>
#include <QString>

namespace tovrin {

// A family at a pixel size; where the family is missing, Liberation Sans or DejaVu Sans.
QFont designedFont(const QString& family, int pixelSize);

// "MS Sans Serif", 8 points at 96 dots per inch: 11 pixels.
QFont windowFont();

}  // namespace tovrin
