// SPDX-License-Identifier: GPL-2.0-or-later
#include "error_box.h"

#include "screen_centre.h"

namespace tovrin {

ErrorBox::ErrorBox(const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, parent) {
    // Ampersands and angle brackets show as they are.
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::ApplicationModal);
}

void ErrorBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    centreOnScreen(this);
}

}  // namespace tovrin
