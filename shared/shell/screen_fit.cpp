// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen_fit.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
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
    // The native window reads the frame the window manager reports afresh; the widget's copy is
    // taken at its last move and may predate the frame.
    const QWindow* handle = window->windowHandle();
    const QRect frame = handle != nullptr ? handle->frameGeometry() : window->frameGeometry();
    const QPoint place = fittedPlace(frame, screen->availableGeometry());
    if (place != frame.topLeft()) {
        window->move(place);
    }
}

}  // namespace tovrin
