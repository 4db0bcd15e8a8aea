// SPDX-License-Identifier: GPL-2.0-or-later
#include "modal_box_answerer.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTest>

#include "error_box.h"
#include "message_box.h"

namespace tovrin::test {

// A repeating timer finds the visible active modal widget, records it once and sends it the key.
// Timers also fire in a blocking box's nested event loop, so a test waiting there still gets its
// answer.
ModalBoxAnswerer::ModalBoxAnswerer(Qt::Key key, QObject* parent) : QObject(parent), key_(key) {
    connect(&timer_, &QTimer::timeout, this, &ModalBoxAnswerer::poll);
    timer_.start(10);
}

void ModalBoxAnswerer::poll() {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    // A box that is still open after its key is sent the key again, but recorded once.
    if (box != lastBox_) {
        // The QPointer clears itself when the box is destroyed, so a new box at the same address
        // is still recorded.
        lastBox_ = box;
        if (auto* message = qobject_cast<MessageBox*>(box)) {
            boxes_.append({Kind::Message, message->windowTitle(), message->text()});
        } else if (auto* error = qobject_cast<ErrorBox*>(box)) {
            boxes_.append({Kind::Error, error->windowTitle(), error->text()});
        } else if (qobject_cast<QProgressDialog*>(box) != nullptr) {
            boxes_.append({Kind::Progress, box->windowTitle(), QString()});
        } else if (auto* other = qobject_cast<QMessageBox*>(box)) {
            boxes_.append({Kind::Other, other->windowTitle(), other->text()});
        } else {
            boxes_.append({Kind::Other, box->windowTitle(), QString()});
        }
        // Runs once for each recorded box, before its first key, and for progress boxes left
        // running too.
        if (inspector_) {
            inspector_(box);
        }
    }
    if (qobject_cast<QProgressDialog*>(box) != nullptr && !answerProgress_) {
        return;
    }
    // The key goes to the focused child, such as a button, or to the box when none has focus.
    QWidget* focus = box->focusWidget();
    QTest::keyClick(focus != nullptr ? focus : box, key_);
}

}  // namespace tovrin::test
