// SPDX-License-Identifier: GPL-2.0-or-later
#include "replaced_characters.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "qt_text.h"
#include "soft_breaks.h"

namespace tovrin::editor {

HeldText heldText(const QString& typed) {
    QString text = typed;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    // A NUL would end the text where the file is next read: it has no byte either.
    HeldText held{toQString(fromQString(text)).replace(QChar(u'\0'), u'?'), {}};
    // Each character, a surrogate pair too, is one byte and so one character of the held text.
    qsizetype from = 0;
    for (int at = 0; at < held.text.size(); ++at) {
        const bool pair = from + 1 < text.size() && text[from].isHighSurrogate() &&
                          text[from + 1].isLowSurrogate();
        if (held.text[at] == u'?' && text[from] != u'?') {
            held.replaced.append(at);
        }
        from += pair ? 2 : 1;
    }
    return held;
}

void ReplacedCharacters::add(QTextDocument& document, int position, const HeldText& held) {
    if (marks_.size() >= forgetAt_) {
        forgetStale();
        forgetAt_ = std::max<std::size_t>(forgetAt_, 2 * marks_.size());
    }
    qsizetype next = 0;
    for (int at = 0; at < held.text.size() && next < held.replaced.size(); ++at, ++position) {
        // A soft break that the insertion made between two characters of one paragraph.
        while (held.text[at] != u'\n' &&
               document.characterAt(position) == QChar::ParagraphSeparator) {
            ++position;
        }
        if (at == held.replaced[next]) {
            QTextCursor mark(&document);
            mark.setPosition(position);
            marks_.push_back(mark);
            ++next;
        }
    }
}

void ReplacedCharacters::forgetStale() {
    std::erase_if(marks_, [](const QTextCursor& mark) {
        return mark.isNull() || mark.document()->characterAt(mark.position()) != u'?';
    });
}

std::vector<std::size_t> ReplacedCharacters::lines() {
    forgetStale();
    std::sort(marks_.begin(), marks_.end(), [](const QTextCursor& a, const QTextCursor& b) {
        return a.position() < b.position();
    });
    std::vector<std::size_t> lines;
    if (marks_.empty()) {
        return lines;
    }
    const QTextDocument& document = *marks_.front().document();
    std::size_t line = 0;
    QTextBlock block = document.begin();
    for (const QTextCursor& mark : marks_) {
        for (; block != mark.block(); block = block.next()) {
            if (!startsAfterSoftBreak(block.next())) {
                ++line;
            }
        }
        if (lines.empty() || lines.back() != line) {
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace tovrin::editor
