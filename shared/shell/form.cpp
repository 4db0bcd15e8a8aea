// SPDX-License-Identifier: GPL-2.0-or-later
#include "form.h"

#include <QCloseEvent>
#include <QWindow>

#include "accessible_role.h"
#include "application.h"
#include "screen_fit.h"

namespace tovrin {

Form::Form(QWidget* parent) : QWidget(parent) {
    // A program window, named by its caption, not a nameless part of one.
    setAccessibleRole(this, QAccessible::Window);
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keepOnScreen(this);
    // A window manager's frame is known once it has framed the window, before it is exposed:
    // the place is checked again then.
    if (QWindow* window = windowHandle()) {
        window->installEventFilter(this);
    }
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle() &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        keepOnScreen(this);
        // With no window manager nothing else gives a new window the keyboard.
        activateWindow();
    }
    return QWidget::eventFilter(watched, event);
}

void Form::closeEvent(QCloseEvent* event) {
    // The shell decides what the close does; Qt must not hide the window on its own.
    event->ignore();
    Application::instance()->CloseWindow(this);
}

}  // namespace tovrin
