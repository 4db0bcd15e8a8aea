// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's text view: Qt's plain text view, taking in only what the project's Windows-1251
// bytes can hold, and safe to paste into from an empty clipboard.
#pragma once

#include <QPlainTextEdit>
#include <cstddef>
#include <vector>

#include "replaced_characters.h"

namespace tovrin::editor {

// Typed, pasted, dropped and composed text comes in as the document will hold it: a character
// without a Windows-1251 byte is "?", and a line separator (Shift+Enter) a paragraph break. So
// the view never needs mending after an edit, and each edit is an ordinary step of its undo
// history. Pasted long paragraphs are cut as soft_breaks.h describes; Backspace and Delete at a
// soft break take the character beyond it, Enter there makes it a plain break, and copied text
// leaves soft breaks out (a selection of soft breaks alone copies and cuts nothing).
//
// Qt 6.4's text control ends the program with a segmentation fault when it pastes clipboard
// data that holds no format at all, which is what X gives for a clipboard or selection that
// nobody owns (Ctrl+V, Shift+Insert or a middle click with nothing copied). Such a paste does
// nothing here, as in later Qt releases.
class ProjectTextView : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

    // The lines that hold a "?" put for a typed, pasted, dropped or composed character.
    std::vector<std::size_t> linesWithReplacedCharacters() { return replaced_.lines(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // Enter: a plain paragraph break in place of the selection.
    void insertBreak();
    // A selection of soft breaks alone: no character to copy or cut.
    bool selectionHoldsOnlySoftBreaks() const;

    ReplacedCharacters replaced_;
};

}  // namespace tovrin::editor
