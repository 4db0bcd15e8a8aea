// SPDX-License-Identifier: GPL-2.0-or-later
// The count of soft breaks around each edit, kept from edit to edit, against a count of every
// block: typing here and there, breaks and long pastes, deletions across soft breaks, undo and
// redo, in a text whose long paragraphs are shown cut.
#include <QApplication>
#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <random>

#include "soft_breaks.h"

using tovrin::editor::kLongestShownBlock;
using tovrin::editor::SoftBreakCounter;
using tovrin::editor::SoftBreaksAround;

namespace {

// Every soft break before `from` and after `to`, block by block.
SoftBreaksAround countEveryBlock(const QTextDocument& document, int from, int to) {
    SoftBreaksAround around;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (tovrin::editor::startsAfterSoftBreak(block)) {
            around.before += block.position() <= from ? 1 : 0;
            around.after += block.position() > to ? 1 : 0;
        }
    }
    return around;
}

QString words(int count) {
    return QStringLiteral("слово и ещё ").repeated(count);
}

}  // namespace

class TestSoftBreakCounter : public QObject {
    Q_OBJECT

private slots:
    // Each row: how far the caret mostly moves between edits, in characters.
    void agreesWithCountingEveryBlock_data() {
        QTest::addColumn<int>("reach");
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("typing in one place") << 3 << 1U;
        QTest::newRow("moving about a block") << kLongestShownBlock << 2U;
        QTest::newRow("jumping through the text") << 1 << 3U;
    }
    void agreesWithCountingEveryBlock() {
        QFETCH(int, reach);
        QFETCH(unsigned, seed);

        QTextDocument document;
        // Qt reports edits only to a document with a layout: the view's.
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
        QTextCursor cursor(&document);
        tovrin::editor::insertParagraphs(
            cursor, words(2000) + "\nкороткая\n" + words(1500) + "\n\n" + words(3000));
        QVERIFY(countEveryBlock(document, 0, 0).after > 10);

        SoftBreakCounter counter;
        int edits = 0;
        connect(&document, &QTextDocument::contentsChange, this,
                [&](int position, int /*removed*/, int added) {
                    // As the view's binding reads an edit.
                    const int length = document.characterCount() - 1;
                    const int from = std::clamp(position, 0, length);
                    const int to = std::clamp(position + added, from, length);
                    const SoftBreaksAround counted = counter.count(document, from, to);
                    const SoftBreaksAround expected = countEveryBlock(document, from, to);
                    QCOMPARE(counted.before, expected.before);
                    QCOMPARE(counted.after, expected.after);
                    ++edits;
                });

        std::mt19937 random(seed);
        int caret = document.characterCount() / 2;
        for (int step = 0; step < 400 && !QTest::currentTestFailed(); ++step) {
            const int length = document.characterCount() - 1;
            const bool jump = random() % 50 == 0 || reach == 1;
            caret = jump ? int(random() % (length + 1))
                         : std::clamp(caret + int(random() % (2 * reach + 1)) - reach, 0, length);
            cursor.setPosition(caret);
            switch (random() % 8) {
                case 0:
                    cursor.insertBlock(QTextBlockFormat());
                    break;
                case 1:
                    cursor.setPosition(std::min(length, caret + int(random() % 6000)),
                                       QTextCursor::KeepAnchor);
                    cursor.removeSelectedText();
                    break;
                case 2:
                    tovrin::editor::insertParagraphs(cursor, words(int(random() % 800)) + "\nx");
                    break;
                case 3:
                    document.undo();
                    break;
                case 4:
                    document.redo();
                    break;
                default:
                    cursor.insertText(QStringLiteral("ы"));
            }
        }
        QVERIFY(edits > 300);
    }
};

QTEST_MAIN(TestSoftBreakCounter)
#include "test_soft_break_counter.moc"
