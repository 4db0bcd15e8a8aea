// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen_fit.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tovrin {

QPoint fittedPlace(const QRect& frame, const QRect& available) {
    // Right and bottom first, then left and top, so that the top-left corner wins.
    const int x =
        std::max(std::min(frame.x(), available.right() + 1 - frame.width()), available.x());
    const int y =
        std::max(std::min(frame.y(), available.bottom() + 1 - frame.height()), available.y());
    return {x, y};
}

void keepOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect frame = window->frameGeometry();
    const QPoint place = fittedPlace(frame, screen->availableGeometry());
    if (place != frame.topLeft()) {
        window->move(place);
    }
}

}  // namespace tovrin
