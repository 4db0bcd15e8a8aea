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

namespace tovrin::editor {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");

bool hasByte(QChar character) {
    return character == u'?' || fromQString(QString(character)) != "?";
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
    view_->setPlainText(toQStringLines(document_.Text()));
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
    // The view's text set anew, before the one undoable step: the history so far goes, and with
    // it every text it removed, which Qt keeps for as long as the document lives otherwise.
    view_->setPlainText(shown->toRawText());
    QTextCursor cursor(shown);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(toQStringLines(document_.Text()));
    cursor.endEditBlock();
    // As a text newly set: the caret at its start, and the start in view.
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
    const QTextDocument* shown = view_->document();
    // Qt may count the last paragraph's end in a change: it is no character of the text.
    const int from = std::clamp(position, 0, viewLength());
    // The unchanged text after the edit, by its distance from the end, which no fix moves.
    const int tail = viewLength() - std::clamp(position + added, from, viewLength());

    QString inserted = textBetween(from, viewLength() - tail);
    std::string bytes = fromQString(inserted);
    if (toQString(bytes) != inserted) {
        makeEncodable(from, viewLength() - tail);
        inserted = textBetween(from, viewLength() - tail);
        bytes = fromQString(inserted);
    }

    const int to = viewLength() - tail;
    const int lastBlock = shown->blockCount() - 1;
    const auto start = static_cast<std::size_t>(from + shown->findBlock(from).blockNumber());
    const auto tailBytes =
        static_cast<std::size_t>(tail + lastBlock - shown->findBlock(to).blockNumber());
    const std::size_t size = document_.Text().size();
    if (start + tailBytes > size) {
        takeWholeText();
        return;
    }
    document_.ReplaceRange(start, size - tailBytes - start, bytes);
    if (document_.Text().size() != static_cast<std::size_t>(viewLength() + lastBlock)) {
        takeWholeText();
    }
}

void DocumentBinding::takeWholeText() {
    makeEncodable(0, viewLength());
    document_.SetText(fromQString(viewText()));
}

QString DocumentBinding::textBetween(int from, int to) const {
    QTextCursor cursor(view_->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

QString DocumentBinding::viewText() const {
    QString text;
    const QTextDocument* shown = view_->document();
    for (QTextBlock block = shown->begin(); block.isValid(); block = block.next()) {
        if (block != shown->begin()) {
            text += kLineBreak;
        }
        text += block.text();
    }
    text.replace(QChar::LineSeparator, kLineBreak);
    return text;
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
            replacement = QStringLiteral("\n");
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
