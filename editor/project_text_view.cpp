// SPDX-License-Identifier: GPL-2.0-or-later
#include "project_text_view.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlockFormat>
#include <QTextCursor>

#include "qt_text.h"
#include "soft_breaks.h"

namespace tovrin::editor {
namespace {

// Filters the text that enters and leaves a plain text view. Typed keys, input method commits and
// pastes pass through heldText, go into the document in the converted form, and are then reported
// to replaced_ with the position where they landed. Copying runs the other way through
// paragraphsBetween, which leaves soft breaks out. Paste data that is null or offers no format is
// turned away before the base class sees it.
bool holdsData(const QMimeData* source) {
    return source != nullptr && !source->formats().isEmpty();
}

// The text as the document holds it, shown again, with LF for every kind of line break.
QString asHeld(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    return toQString(fromQString(text));
}

// Only Shift and the keypad flag are let through; Enter with Ctrl or Alt goes on to the base
// class.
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
    const QString text = asHeld(event->text());
    if (text == event->text()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent held(event->type(), event->key(), event->modifiers(), text, event->isAutoRepeat(),
                   static_cast<ushort>(event->count()));
    QPlainTextEdit::keyPressEvent(&held);
    event->setAccepted(held.isAccepted());
}

// One edit block makes this a single undo step. With a soft break between "ab" and "cd" and the
// caret after "b", the cursor steps to before "c", deletes the soft break, and puts a plain one in
// its place.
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
    if (!holdsData(source) || !source->hasText()) {
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertParagraphs(cursor, asHeld(source->text()));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Offers plain text only. The caller owns the returned object.
QMimeData* ProjectTextView::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(
        paragraphsBetween(*document(), cursor.selectionStart(), cursor.selectionEnd()).text);
    return data;
}

}  // namespace tovrin::editor
