// SPDX-License-Identifier: GPL-2.0-or-later
// Long paragraphs in the editor's view: Qt lays out and paints a paragraph as a whole, so one of
// many megabytes would cost seconds at every keystroke and caret blink. The view shows such a
// paragraph as several blocks instead; the breaks between them are soft: they belong to no text,
// are never saved and never copied.
#pragma once

#include <QString>
#include <QStringView>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace tovrin::editor {

// The longest paragraph shown as one block; a longer one is cut after a blank near this length,
// or at it when there is none. About nine lines of the view: a keystroke lays out and repaints
// no more than that, and quiz slots are seldom so long.
inline constexpr int kLongestShownBlock = 1024;

// Whether the break before `block` is soft.
bool startsAfterSoftBreak(const QTextBlock& block);

// Whether the caret (with no selection) stands at a soft break: at the end of the block before
// it or at the start of the block after it.
bool beforeSoftBreak(const QTextCursor& cursor);
bool afterSoftBreak(const QTextCursor& cursor);

// Inserts `text`, whose paragraphs are separated by LF, at the cursor: each LF a plain break,
// each of its paragraphs longer than kLongestShownBlock in several blocks. The caller removes
// any selection first. Whether it made a soft break.
bool insertParagraphs(QTextCursor& cursor, const QString& text);

// The characters from `from` to `to` with LF for each plain break and nothing for a soft one.
struct ShownText {
    QString text;
    int softBreaks = 0;
};
ShownText paragraphsBetween(QTextDocument& document, int from, int to);

// The soft breaks before `from` and after `to`, `from` <= `to`.
struct SoftBreaksAround {
    int before = 0;
    int after = 0;
};

// Counts the soft breaks around each edit of one document. Counting them all would walk every
// block at every keystroke; this walks only the blocks between the last edit and this one,
// which the text before and after an edit, left as it was, keeps counted.
class SoftBreakCounter {
public:
    // Forgets what was counted: the text was changed without an edit being counted.
    void reset();
    // After an edit that changed what lies between `from` and `to` and nothing else.
    SoftBreaksAround count(const QTextDocument& document, int from, int to);

private:
    // The soft breaks before the blocks up to `block`, the first block counting as none.
    struct Before {
        int block = 0;
        int soft = 0;
    };
    // The soft breaks before the blocks from the one `blocksFromEnd` blocks before the last on.
    struct After {
        bool known = false;
        int blocksFromEnd = 0;
        int soft = 0;
    };
    Before before_;
    After after_;
};

}  // namespace tovrin::editor
