// SPDX-License-Identifier: GPL-2.0-or-later
// Typed characters that the project's Windows-1251 bytes cannot hold come into the view as "?".
// The view remembers where it put each such "?", so that the check of a quiz can tell the author
// where a character was replaced, not merely where a "?" stands.
#pragma once

#include <QList>
#include <QString>
#include <QTextCursor>
#include <cstddef>
#include <vector>

class QTextDocument;

namespace tovrin::editor {

// Text as the document holds it: LF for every kind of line break, "?" for each character without
// a Windows-1251 byte.
struct HeldText {
    QString text;
    // The positions in `text` of the "?" that stand for other characters.
    QList<int> replaced;
};
HeldText heldText(const QString& typed);

class ReplacedCharacters {
public:
    // Remembers the replaced characters of `held`, just inserted into `document` from `position`
    // on (soft breaks may stand between its characters).
    void add(QTextDocument& document, int position, const HeldText& held);
    // The lines (paragraphs, counted by plain breaks) that still hold one, in order.
    std::vector<std::size_t> lines();

private:
    // Forgets a mark whose "?" was deleted, or whose document was set anew.
    void forgetStale();

    // One cursor before each: the document moves it along with the text around it.
    std::vector<QTextCursor> marks_;
    // The document moves every mark at every edit: stale ones are forgotten once they add up.
    std::size_t forgetAt_ = 256;
};

}  // namespace tovrin::editor
