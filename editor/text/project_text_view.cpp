// SPDX-License-Identifier: GPL-2.0-or-later
#include "project_text_view.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlockFormat>
#include <QTextCursor>

#include "soft_breaks.h"

namespace tovrin::editor {
namespace {

bool holdsData(const QMimeData* source) {
    return source != nullptr && !source->formats().isEmpty();
}

bool isEnter(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

bool isBackspace(const QKeyEvent* event) {
    return event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
}

}  // namespace

void ProjectTextView::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly() && isEnter(event)) {
        // Shift+Enter too: a line separator would stay in the paragraph.
        insertBreak();
        event->accept();
        return;
    }
    if ((event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) &&
        selectionHoldsOnlySoftBreaks()) {
        // Nothing to copy: the clipboard keeps what it holds, and a cut takes no character.
        event->accept();
        return;
    }
    if (isBackspace(event) || event->matches(QKeySequence::Delete)) {
        // A soft break is no character: the key takes the one beyond it.
        QTextCursor cursor = textCursor();
        const bool back = isBackspace(event);
        if (back ? afterSoftBreak(cursor) : beforeSoftBreak(cursor)) {
            do {
                cursor.movePosition(back ? QTextCursor::PreviousCharacter
                                         : QTextCursor::NextCharacter);
            } while (back ? afterSoftBreak(cursor) : beforeSoftBreak(cursor));
            setTextCursor(cursor);
        }
    }
    const HeldText held = heldText(event->text());
    if (held.text == event->text()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent heldEvent(event->type(), event->key(), event->modifiers(), held.text,
                        event->isAutoRepeat(), static_cast<ushort>(event->count()));
    QPlainTextEdit::keyPressEvent(&heldEvent);
    event->setAccepted(heldEvent.isAccepted());
    replaced_.add(*document(), textCursor().position() - int(held.text.size()), held);
}

void ProjectTextView::insertBreak() {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // At a soft break the break itself becomes plain, so that no empty line appears.
    if (beforeSoftBreak(cursor)) {
        cursor.movePosition(QTextCursor::NextCharacter);
    }
    if (afterSoftBreak(cursor)) {
        cursor.deletePreviousChar();
    }
    // A plain format: the block's own may mark a soft break before it.
    cursor.insertBlock(QTextBlockFormat());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void ProjectTextView::inputMethodEvent(QInputMethodEvent* event) {
    const HeldText held = heldText(event->commitString());
    if (held.text == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent heldEvent(event->preeditString(), event->attributes());
    heldEvent.setCommitString(held.text, event->replacementStart(), event->replacementLength());
    const int position = textCursor().position() + event->replacementStart();
    QPlainTextEdit::inputMethodEvent(&heldEvent);
    event->setAccepted(heldEvent.isAccepted());
    replaced_.add(*document(), position, held);
}

bool ProjectTextView::canInsertFromMimeData(const QMimeData* source) const {
    return holdsData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void ProjectTextView::insertFromMimeData(const QMimeData* source) {
    if (!holdsData(source) || !source->hasText()) {
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const HeldText held = heldText(source->text());
    const int position = cursor.position();
    insertParagraphs(cursor, held.text);
    cursor.endEditBlock();
    replaced_.add(*document(), position, held);
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool ProjectTextView::selectionHoldsOnlySoftBreaks() const {
    const QTextCursor cursor = textCursor();
    return cursor.hasSelection() &&
           paragraphsBetween(*document(), cursor.selectionStart(), cursor.selectionEnd())
               .text.isEmpty();
}

QMimeData* ProjectTextView::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(
        paragraphsBetween(*document(), cursor.selectionStart(), cursor.selectionEnd()).text);
    return data;
}

}  // namespace tovrin::editor
