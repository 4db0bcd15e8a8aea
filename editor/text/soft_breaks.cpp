// SPDX-License-Identifier: GPL-2.0-or-later
#include "soft_breaks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace tovrin::editor {
namespace {

// Set on a block whose break before it is soft; nothing else in the kit sets block properties.
constexpr int kSoftBreakProperty = QTextFormat::UserProperty + 1;

QTextBlockFormat softBreakFormat() {
    QTextBlockFormat format;
    format.setProperty(kSoftBreakProperty, true);
    return format;
}

// Where a paragraph longer than a block is cut: after its last blank in the second half of the
// block, so that words stay whole, or at the block's end.
qsizetype cutPoint(QStringView paragraph) {
    const qsizetype blank = paragraph.first(kLongestShownBlock).lastIndexOf(u' ');
    return blank >= kLongestShownBlock / 2 ? blank + 1 : kLongestShownBlock;
}

// A paragraph, which holds no LF, in blocks of at most the longest size.
void insertCut(QTextCursor& cursor, QStringView paragraph) {
    while (paragraph.size() > kLongestShownBlock) {
        const qsizetype cut = cutPoint(paragraph);
        cursor.insertText(paragraph.first(cut).toString());
        cursor.insertBlock(softBreakFormat());
        paragraph = paragraph.sliced(cut);
    }
    cursor.insertText(paragraph.toString());
}

bool hasLongParagraph(QStringView text) {
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        end = end < 0 ? text.size() : end;
        if (end - start > kLongestShownBlock) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Tells soft breaks by the block's format index, looking at a format only once per index.
class SoftBreakTeller {
public:
    bool softBefore(const QTextBlock& block) {
        const int index = block.blockFormatIndex();
        if (index != index_) {
            index_ = index;
            soft_ = startsAfterSoftBreak(block);
        }
        return soft_;
    }

private:
    int index_ = -1;
    bool soft_ = false;
};

}  // namespace

bool startsAfterSoftBreak(const QTextBlock& block) {
    return block.isValid() && block.blockFormat().boolProperty(kSoftBreakProperty);
}

bool beforeSoftBreak(const QTextCursor& cursor) {
    return !cursor.hasSelection() && cursor.atBlockEnd() &&
           startsAfterSoftBreak(cursor.block().next());
}

bool afterSoftBreak(const QTextCursor& cursor) {
    return !cursor.hasSelection() && cursor.atBlockStart() && startsAfterSoftBreak(cursor.block());
}

bool insertParagraphs(QTextCursor& cursor, const QString& text) {
    const bool cut = hasLongParagraph(text);
    // Qt gives each block that insertText makes the format of the cursor's block, so whole runs
    // of paragraphs go in only from a block after a plain break.
    if (!cut && !startsAfterSoftBreak(cursor.block())) {
        cursor.insertText(text);
        return false;
    }
    const QStringView view(text);
    // The paragraphs from `runStart` on, each short, waiting to go in together.
    qsizetype runStart = -1;
    const auto insertRun = [&](qsizetype runEnd) {
        if (runStart >= 0) {
            cursor.insertBlock(QTextBlockFormat());
            cursor.insertText(view.sliced(runStart, runEnd - runStart).toString());
            runStart = -1;
        }
    };
    qsizetype start = 0;
    while (true) {
        const qsizetype lineFeed = view.indexOf(u'\n', start);
        const qsizetype end = lineFeed < 0 ? view.size() : lineFeed;
        const QStringView paragraph = view.sliced(start, end - start);
        if (start == 0) {
            insertCut(cursor, paragraph);
        } else if (paragraph.size() <= kLongestShownBlock) {
            runStart = runStart < 0 ? start : runStart;
        } else {
            insertRun(start - 1);
            cursor.insertBlock(QTextBlockFormat());
            insertCut(cursor, paragraph);
        }
        if (lineFeed < 0) {
            break;
        }
        start = lineFeed + 1;
    }
    insertRun(view.size());
    return cut;
}

ShownText paragraphsBetween(QTextDocument& document, int from, int to) {
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    const QString selected = cursor.selectedText();
    ShownText shown;
    shown.text.reserve(selected.size());
    // Each break in the range is the separator before a block that starts after it.
    SoftBreakTeller teller;
    QTextBlock block = document.findBlock(from);
    int separator = block.position() + block.length() - 1;
    qsizetype copied = 0;
    for (block = block.next(); block.isValid() && separator < to; block = block.next()) {
        const qsizetype at = separator - from;
        shown.text += QStringView(selected).sliced(copied, at - copied);
        if (teller.softBefore(block)) {
            ++shown.softBreaks;
        } else {
            shown.text += u'\n';
        }
        copied = at + 1;
        separator += block.length();
    }
    shown.text += QStringView(selected).sliced(copied);
    return shown;
}

void SoftBreakCounter::reset() {
    before_ = {};
    after_ = {};
}

SoftBreaksAround SoftBreakCounter::count(const QTextDocument& document, int from, int to) {
    SoftBreakTeller teller;
    SoftBreaksAround around;
    const int lastBlock = document.blockCount() - 1;

    // Before: the blocks up to the one holding `from`. Those before it are as they were; that
    // one may have been changed from its start on.
    const int fromBlock = document.findBlock(from).blockNumber();
    if (before_.block >= fromBlock && before_.block > 0) {
        before_ = {};
    }
    around.before = before_.soft;
    QTextBlock block = document.findBlockByNumber(before_.block + 1);
    for (int number = before_.block + 1; number <= fromBlock; ++number, block = block.next()) {
        around.before += teller.softBefore(block) ? 1 : 0;
    }
    const QTextBlock first = document.findBlockByNumber(fromBlock);
    before_ = {std::max(fromBlock - 1, 0), around.before - (teller.softBefore(first) ? 1 : 0)};

    // After: the blocks after the one holding `to`, counted back from the end. Those lie in the
    // text after the edit, which is as it was, so the block the count reached last time is still
    // as many blocks from the end, and as counted, when it lies after that one.
    const int toBlock = document.findBlock(to).blockNumber();
    int counted = lastBlock + 1;
    if (after_.known && lastBlock - after_.blocksFromEnd > toBlock) {
        counted = lastBlock - after_.blocksFromEnd;
        around.after = after_.soft;
    }
    block = document.findBlockByNumber(counted - 1);
    for (int number = counted - 1; number > toBlock; --number, block = block.previous()) {
        around.after += teller.softBefore(block) ? 1 : 0;
    }
    after_ = {toBlock < lastBlock, lastBlock - toBlock - 1, around.after};
    return around;
}

}  // namespace tovrin::editor
