// SPDX-License-Identifier: GPL-2.0-or-later
#include "project_text_view.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include "qt_text.h"

namespace tovrin::editor {
namespace {

bool holdsData(const QMimeData* source) {
    return source != nullptr && !source->formats().isEmpty();
}

// The text as the document holds it, shown again.
QString asHeld(QString text) {
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    return toQString(fromQString(text));
}

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

void ProjectTextView::keyPressEvent(QKeyEvent* event) {
    const bool lineSeparator = isEnter(event) && (event->modifiers() & Qt::ShiftModifier);
    const QString text = asHeld(event->text());
    if (!lineSeparator && text == event->text()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Shift+Enter would put a line separator in the paragraph: a plain Enter instead.
    const Qt::KeyboardModifiers modifiers =
        lineSeparator ? event->modifiers() & ~Qt::ShiftModifier : event->modifiers();
    QKeyEvent held(event->type(), event->key(), modifiers, lineSeparator ? event->text() : text,
                   event->isAutoRepeat(), static_cast<ushort>(event->count()));
    QPlainTextEdit::keyPressEvent(&held);
    event->setAccepted(held.isAccepted());
}

void ProjectTextView::inputMethodEvent(QInputMethodEvent* event) {
    const QString text = asHeld(event->commitString());
    if (text == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent held(event->preeditString(), event->attributes());
    held.setCommitString(text, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&held);
    event->setAccepted(held.isAccepted());
}

bool ProjectTextView::canInsertFromMimeData(const QMimeData* source) const {
    return holdsData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void ProjectTextView::insertFromMimeData(const QMimeData* source) {
    if (!holdsData(source)) {
        return;
    }
    const QString text = asHeld(source->text());
    if (!source->hasText() || text == source->text()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData held;
    held.setText(text);
    QPlainTextEdit::insertFromMimeData(&held);
}

}  // namespace tovrin::editor
