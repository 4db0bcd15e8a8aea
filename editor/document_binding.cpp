// SPDX-License-Identifier: GPL-2.0-or-later
#include "document_binding.h"

#include <QPlainTextEdit>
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
    const qsizetype replaced = viewLength();
    if (commandHistory_ + replaced > kCommandHistoryCharacters) {
        // The view's text set anew: the history so far goes, and with it every text it removed.
        showWithoutHistory(paragraphsBetween(*shown, 0, viewLength()).text);
        commandHistory_ = 0;
    }
    QTextCursor cursor(shown);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    softBreaks_.reset();
    // Undo brings back the text before, which may hold soft breaks too.
    mayHaveSoftBreaks_ =
        insertParagraphs(cursor, toQStringLines(document_.Text())) || mayHaveSoftBreaks_;
    cursor.endEditBlock();
    commandHistory_ += replaced + viewLength();
    // As a text newly set: the caret at its start, and the start in view.
    view_->moveCursor(QTextCursor::Start);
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
