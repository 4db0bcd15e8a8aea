// The reader window's fonts, with substitutes for the Windows families a Linux desktop lacks.
#pragma once

#include <QFont>

namespace tovrin::reader {

// "MS Sans Serif", 8 points: 11 pixels.
QFont windowFont();
// "Arial Black", bold, 15 pixels: the info text.
QFont infoFont();

}  // namespace tovrin::reader
