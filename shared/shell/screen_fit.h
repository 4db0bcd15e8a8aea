// SPDX-License-Identifier: GPL-2.0-or-later
// Keeping a window wholly on a screen too small for its designed place.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace tovrin {

// Where a window's frame goes so as to lie within the available area: at its place when it fits,
// otherwise moved only as far as it must; a frame larger than the area keeps its top-left corner
// in the area.
QPoint fittedPlace(const QRect& frame, const QRect& available);

// Moves a shown window whose frame leaves its screen's available area to its fitted place.
void keepOnScreen(QWidget* window);

}  // namespace tovrin
