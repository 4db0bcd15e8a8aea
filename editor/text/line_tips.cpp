// SPDX-License-Identifier: GPL-2.0-or-later
#include "line_tips.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <optional>
#include <utility>

#include "slot_meanings.h"
#include "soft_breaks.h"

namespace tovrin::editor {
namespace {

QString meaningText(std::size_t line) {
    return QString::fromStdString(slotMeaning(line));
}

}  // namespace

LineTips::LineTips(QPlainTextEdit* view, QPlainTextEdit* gutter,
                   std::function<bool()> mayHaveSoftBreaks)
    : QObject(view),
      view_(view),
      gutter_(gutter),
      mayHaveSoftBreaks_(std::move(mayHaveSoftBreaks)) {
    view_->viewport()->installEventFilter(this);
    gutter_->viewport()->installEventFilter(this);
    connect(view_, &QPlainTextEdit::cursorPositionChanged, this, &LineTips::followCaret);
    // A break made plain, or a paragraph pasted and cut anew, numbers the lines anew though the
    // caret may keep its block and the view its block count.
    connect(view_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int /*removed*/, int added) {
                const QTextDocument* shown = view_->document();
                if (shown->findBlock(position) != shown->findBlock(position + added)) {
                    caretBlock_ = -1;
                    followCaret();
                }
            });
    followCaret();
}

std::size_t LineTips::lineOf(const QTextBlock& block) const {
    if (!mayHaveSoftBreaks_()) {
        return static_cast<std::size_t>(block.blockNumber());
    }
    std::size_t line = 0;
    for (QTextBlock at = view_->document()->firstBlock(); at.isValid() && at != block;) {
        at = at.next();
        if (!startsAfterSoftBreak(at)) {
            ++line;
        }
    }
    return line;
}

std::optional<std::size_t> LineTips::lineBeside(const QPoint& global) const {
    const int y = view_->viewport()->mapFromGlobal(global).y();
    if (y < 0 || y >= view_->viewport()->height()) {
        return std::nullopt;
    }
    // The nearest place in the text; below the last line it is the end, which lies higher.
    const QTextCursor nearest = view_->cursorForPosition(QPoint(0, y));
    const QRect row = view_->cursorRect(nearest);
    if (y < row.top() || y > row.bottom()) {
        return std::nullopt;
    }
    return lineOf(nearest.block());
}

void LineTips::followCaret() {
    // A keystroke inside a line keeps its block and every block before it: nothing to count
    // again.
    const QTextBlock block = view_->textCursor().block();
    const int blocks = view_->document()->blockCount();
    const bool softBreaks = mayHaveSoftBreaks_();
    if (block.blockNumber() == caretBlock_ && blocks == blockCount_ && softBreaks == softBreaks_) {
        return;
    }
    caretBlock_ = block.blockNumber();
    blockCount_ = blocks;
    softBreaks_ = softBreaks;
    caretLine_ = lineOf(block);
    const QString meaning = meaningText(caretLine_);
    view_->setStatusTip(meaning);
    view_->setAccessibleDescription(meaning);
}

bool LineTips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QObject::eventFilter(watched, event);
    }
    auto* help = static_cast<QHelpEvent*>(event);
    QString tip;
    if (watched == gutter_->viewport()) {
        // The gutter's lines are its numbers, one a block; it never scrolls, so a wrapped line
        // beside it moves its text away from its number. The tip names the line whose text
        // stands beside the number, and says so when that is not the number's.
        const QTextBlock block = gutter_->cursorForPosition(help->pos()).block();
        const auto number = static_cast<std::size_t>(block.text().toUInt());
        const std::optional<std::size_t> beside = lineBeside(help->globalPos());
        tip = !beside || *beside == number
                  ? meaningText(number)
                  : meaningText(*beside) +
                        QStringLiteral(" (номер слева сдвинут переносом длинной строки)");
        gutter_->setStatusTip(tip);
    } else if (lineOf(view_->cursorForPosition(help->pos()).block()) == caretLine_) {
        tip = meaningText(caretLine_);
    }
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, static_cast<QWidget*>(watched));
    }
    return true;
}

}  // namespace tovrin::editor
