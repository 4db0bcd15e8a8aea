// SPDX-License-Identifier: GPL-2.0-or-later
// Placing a box at the centre of the screen that holds the program's active window.
#pragma once

class QWidget;

namespace tovrin {

void centreOnScreen(QWidget* box);

}  // namespace tovrin
