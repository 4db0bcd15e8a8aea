// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen_centre.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace tovrin {

// Centres the box, its frame included, on the full area of the active window's screen, or of the
// primary screen when no window is active; with no screen the box stays where it is.
void centreOnScreen(QWidget* box) {
    const QWidget* active = QApplication::activeWindow();
    QScreen* screen = active != nullptr ? active->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = box->frameGeometry();
    frame.moveCenter(screen->geometry().center());
    box->move(frame.topLeft());
}

}  // namespace tovrin
