// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps a text view and a project document in step: the document is the view's text.
#pragma once

#include <QObject>
#include <QString>

#include "soft_breaks.h"

class QPlainTextEdit;

namespace tovrin {
class ProjectDocument;
}

namespace tovrin::editor {

// Each edit in the view replaces just the edited bytes of the document, as Windows-1251 with
// CR LF between paragraphs and nothing for the soft breaks that cut long ones; a typed character
// without a byte becomes "?" in the view as well, and a line separator a paragraph break, so that
// every character of the view is one byte and every paragraph break one CR LF. A change of the
// document by a command (Clear, Open project, the language reference) is shown in the view as one
// more step of its undo history: Ctrl+Z brings back the text it replaced, and then the edits
// before it. That step holds the text on its other side, and Qt keeps every text an edit removed,
// for as long as the history lives; so once the texts the commands replaced pass
// kCommandHistoryCharacters the history before the next command goes: a long session's memory
// stays flat. The text the binding starts with is not undoable.
class DocumentBinding : public QObject {
    Q_OBJECT

public:
    // Some 150 pages' worth of replaced and replacing text.
    static constexpr qsizetype kCommandHistoryCharacters = qsizetype{512} << 10;

    DocumentBinding(ProjectDocument& document, QPlainTextEdit* view);
    ~DocumentBinding() override;

    // Whether the view may hold a soft break, so that a block's number may not be its line's.
    bool mayHaveSoftBreaks() const { return mayHaveSoftBreaks_; }

    // Puts `text`, with LF between paragraphs, in the view in place of its whole text, which it
    // returns: a command's step being undone or redone.
    QString swapShownText(const QString& text);

private:
    // The document's whole text as the view's, in one undoable step.
    void showDocument();
    // Qt's report of one edit: from `position`, `added` characters stand where others stood;
    // the text before and after them is as it was.
    void takeEdit(int position, int added);
    // The whole view to the document: the way back should an edit not fit the document.
    void takeWholeText();
    // `text`, with LF between paragraphs, as the view's whole text with no undo history.
    void showWithoutHistory(const QString& text);
    // Puts "?" for every character without a Windows-1251 byte and a plain paragraph break for
    // every line separator from `from` to `to`, as one step of the view's undo history.
    void makeEncodable(int from, int to);
    // The characters of the view, the last paragraph's end not counted.
    int viewLength() const;

    ProjectDocument& document_;
    QPlainTextEdit* view_;
    // Set while one side is being brought in step with the other.
    bool syncing_ = false;
    // Whether the view may hold a soft break, which only a text longer than a block can bring
    // (see soft_breaks.h); until then an edit need not count them.
    bool mayHaveSoftBreaks_ = false;
    SoftBreakCounter softBreaks_;
    // The characters the commands' steps in the history replaced and put in.
    qsizetype commandHistory_ = 0;
};

}  // namespace tovrin::editor
