#include "form.h"

#include <QCloseEvent>

#include "application.h"

namespace tovrin {

Form::Form(QWidget* parent) : QWidget(parent) {}

void Form::closeEvent(QCloseEvent* event) {
    // The shell decides what the close does; Qt must not hide the window on its own.
    event->ignore();
    Application::instance()->CloseWindow(this);
}

}  // namespace tovrin
