// SPDX-License-Identifier: GPL-2.0-or-later
#include "document_binding.h"

#include <QAbstractUndoItem>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "failure_boundary.h"
#include "project_document.h"
#include "qt_text.h"
#include "soft_breaks.h"

namespace tovrin::editor {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// A NUL has a byte, but a loaded text ends before it: the file could not hold it either.
bool hasByte(QChar character) {
    return character == u'?' ||
           (character != QChar(u'\0') && fromQString(QString(character)) != "?");
}

bool holdsEveryCharacter(const std::string& bytes, const QString& text) {
    return bytes.find('\0') == std::string::npos && toQString(bytes) == text;
}

// A command's step in the view's history. Qt records a text put in with one command for every
// paragraph of it, some 60 bytes a line held for as long as the history lives; this step holds
// just the text on the other side of it, and each undo or redo swaps that with the view's.
class CommandStep : public QAbstractUndoItem {
public:
    CommandStep(DocumentBinding* binding, QString otherText)
        : binding_(binding), otherText_(std::move(otherText)) {}

    // The first undo comes before the step was ever done: see DocumentBinding::showDocument.
    void undo() override {
        if (done_) {
            swap();
        }
        done_ = true;
    }
    void redo() override { swap(); }

private:
    void swap() {
        if (binding_) {
            otherText_ = binding_->swapShownText(otherText_);
        }
    }

    QPointer<DocumentBinding> binding_;
    QString otherText_;
    bool done_ = false;
};

}  // namespace

DocumentBinding::DocumentBinding(ProjectDocument& document, QPlainTextEdit* view)
    : document_(document), view_(view) {
    document_.setChangeHandler([this] { showDocument(); });
    connect(view_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int /*removed*/, int added) {
                failureBoundary([&] { takeEdit(position, added); })();
            });
    const QScopedValueRollback guard(syncing_, true);
    showWithoutHistory(toQStringLines(document_.Text()));
}

DocumentBinding::~DocumentBinding() {
    document_.setChangeHandler(nullptr);
}

void DocumentBinding::showDocument() {
    if (syncing_) {
        return;
    }
    // The two were in step before the command, so a changed document differs from the view.
    const QScopedValueRollback guard(syncing_, true);
    QTextDocument* shown = view_->document();
    const QString text = toQStringLines(document_.Text());
    // The step holds the text it replaces, and Qt's own store keeps both texts until the
    // history goes.
    const qsizetype stepCharacters = viewLength() + text.size();
    if (commandHistory_ + stepCharacters > kCommandHistoryCharacters) {
        // The history so far goes, and with it every text it removed.
        shown->setUndoRedoEnabled(false);
        shown->setUndoRedoEnabled(true);
        commandHistory_ = 0;
    }
    commandHistory_ += stepCharacters;
    // Qt records no edit made while it undoes or redoes a step, so the step's own redo puts the
    // document's text in: the step is added as done, undone unchanged, then redone.
    if (!shown->isUndoRedoEnabled()) {
        swapShownText(text);
        return;
    }
    shown->appendUndoItem(new CommandStep(this, text));
    shown->undo();
    shown->redo();
}

QString DocumentBinding::swapShownText(const QString& text) {
    // Within Qt's undo or redo of a command's step, which records nothing; the view's change
    // reaches takeEdit once the step is through.
    QTextDocument* shown = view_->document();
    QString before = paragraphsBetween(*shown, 0, viewLength()).text;
    QTextCursor cursor(shown);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    softBreaks_.reset();
    mayHaveSoftBreaks_ = insertParagraphs(cursor, text) || mayHaveSoftBreaks_;
    cursor.endEditBlock();
    // As a text newly set: the caret at its start, and the start in view.
    view_->moveCursor(QTextCursor::Start);
    return before;
}

void DocumentBinding::showWithoutHistory(const QString& text) {
    QTextDocument* shown = view_->document();
    // As setPlainText does, but with the long paragraphs cut.
    shown->setUndoRedoEnabled(false);
    shown->clear();
    softBreaks_.reset();
    QTextCursor cursor(shown);
    mayHaveSoftBreaks_ = insertParagraphs(cursor, text);
    shown->setUndoRedoEnabled(true);
    shown->setModified(false);
    view_->moveCursor(QTextCursor::Start);
}

int DocumentBinding::viewLength() const {
    return view_->document()->characterCount() - 1;
}

void DocumentBinding::takeEdit(int position, int added) {
    if (syncing_) {
        return;
    }
    const QScopedValueRollback guard(syncing_, true);
    QTextDocument* shown = view_->document();
    // Qt may count the last paragraph's end in a change: it is no character of the text.
    const int from = std::clamp(position, 0, viewLength());
    // The unchanged text after the edit, by its distance from the end, which no fix moves.
    const int tail = viewLength() - std::clamp(position + added, from, viewLength());

    ShownText inserted = paragraphsBetween(*shown, from, viewLength() - tail);
    std::string bytes = fromQString(inserted.text);
    if (!holdsEveryCharacter(bytes, inserted.text)) {
        makeEncodable(from, viewLength() - tail);
        inserted = paragraphsBetween(*shown, from, viewLength() - tail);
        bytes = fromQString(inserted.text);
    }
    // Soft breaks come into the view only through edits, undo and redo among them; none was
    // counted until the first came.
    if (!mayHaveSoftBreaks_ && inserted.softBreaks > 0) {
        mayHaveSoftBreaks_ = true;
        softBreaks_.reset();
    }

    // A plain break is one character in the view and CR LF in the document, a soft one a
    // character and no bytes.
    const int to = viewLength() - tail;
    const int lastBlock = shown->blockCount() - 1;
    const SoftBreaksAround soft =
        mayHaveSoftBreaks_ ? softBreaks_.count(*shown, from, to) : SoftBreaksAround{};
    const auto start =
        static_cast<std::size_t>(from + shown->findBlock(from).blockNumber() - 2 * soft.before);
    const auto tailBytes = static_cast<std::size_t>(
        tail + lastBlock - shown->findBlock(to).blockNumber() - 2 * soft.after);
    const std::size_t size = document_.Text().size();
    if (start + tailBytes > size) {
        takeWholeText();
        return;
    }
    document_.ReplaceRange(start, size - tailBytes - start, bytes);
    const int softBreaks = soft.before + inserted.softBreaks + soft.after;
    if (document_.Text().size() !=
        static_cast<std::size_t>(viewLength() + lastBlock - 2 * softBreaks)) {
        takeWholeText();
    }
}

void DocumentBinding::takeWholeText() {
    softBreaks_.reset();
    makeEncodable(0, viewLength());
    QString text = paragraphsBetween(*view_->document(), 0, viewLength()).text;
    text.replace(u'\n', kLineBreak);
    document_.SetText(fromQString(text));
}

void DocumentBinding::makeEncodable(int from, int to) {
    QTextDocument* shown = view_->document();
    QTextCursor cursor(shown);
    cursor.beginEditBlock();
    // From the end, so that a replacement moves no position still to be looked at.
    for (int position = to - 1; position >= from; --position) {
        const QChar character = shown->characterAt(position);
        int length = 1;
        QString replacement = QStringLiteral("?");
        if (character.isLowSurrogate() && position > from &&
            shown->characterAt(position - 1).isHighSurrogate()) {
            --position;
            length = 2;
        } else if (character == QChar::LineSeparator) {
            // A plain break, whatever the block it cuts.
            cursor.setPosition(position);
            cursor.deleteChar();
            cursor.insertBlock(QTextBlockFormat());
            continue;
        } else if (character == QChar::ParagraphSeparator || hasByte(character)) {
            continue;
        }
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
}

}  // namespace tovrin::editor
