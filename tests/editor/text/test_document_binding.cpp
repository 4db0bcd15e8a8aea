// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's text view and its project document kept in step edit by edit: typing at the
// ends and in the middle, pastes over several lines, deletions across lines, undo and redo,
// characters without a Windows-1251 byte, and commands that replace the text between edits, each
// one undoable step that keeps only the text it replaced.
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <functional>

#include "cp1251.h"
#include "document_binding.h"
#include "project_document.h"
#include "project_text_view.h"
#include "qt_text.h"
#include "soak_memory.h"
#include "soft_breaks.h"

using tovrin::ProjectDocument;
using tovrin::editor::DocumentBinding;
using tovrin::editor::kLongestShownBlock;
using tovrin::editor::ProjectTextView;

using Edit = std::function<void(QPlainTextEdit*)>;
Q_DECLARE_METATYPE(Edit)

namespace {

QByteArray bytes(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray cp1251(const QString& text) {
    return bytes(tovrin::cp1251::fromUtf8(text.toStdString()));
}

void moveTo(QPlainTextEdit* view, int position, int anchor = -1) {
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
}

void type(QPlainTextEdit* view, const QString& text) {
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, view, Qt::Key_A, QString(character), Qt::NoModifier);
    }
}

Edit at(int position, Edit edit) {
    return [position, edit](QPlainTextEdit* view) {
        moveTo(view, position);
        edit(view);
    };
}

Edit keys(QString text) {
    return [text](QPlainTextEdit* view) { type(view, text); };
}

Edit key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [key, modifiers](QPlainTextEdit* view) { QTest::keyClick(view, key, modifiers); };
}

Edit paste(QString text) {
    return [text](QPlainTextEdit* view) { view->insertPlainText(text); };
}

// Through the clipboard, as Ctrl+V does.
Edit pasteCopied(QString text) {
    return [text](QPlainTextEdit* view) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    };
}

Edit select(int from, int to, Edit edit) {
    return [from, to, edit](QPlainTextEdit* view) {
        moveTo(view, to, from);
        edit(view);
    };
}

Edit all(std::vector<Edit> edits) {
    return [edits](QPlainTextEdit* view) {
        for (const Edit& edit : edits) {
            edit(view);
        }
    };
}

// The document's whole text, every CR LF shown as LF.
QString shownDocument(const ProjectDocument& document) {
    QString text = tovrin::toQString(document.Text());
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A paragraph of `words` words of 15 characters each, blank included.
QString longParagraph(int words) {
    return QStringLiteral("Вопрос и ответ ").repeated(words);
}

// Words for a paragraph shown as three blocks, each of the most whole words a block holds.
constexpr int kThreeBlocks = 3 * (kLongestShownBlock / 15);

}  // namespace

class TestDocumentBinding : public QObject {
    Q_OBJECT

private slots:
    void editsKeepTheDocumentInStep_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("shown");

        const QString three = QStringLiteral("Имя\nСтарт\nКонец\n");
        const int end = static_cast<int>(three.size());
        QTest::newRow("typed at the end") << three << at(end, keys("Ёж")) << three + "Ёж";
        QTest::newRow("typed at the start") << three << at(0, keys("№1")) << "№1" + three;
        QTest::newRow("typed in the middle")
            << three << at(6, keys("ый")) << QStringLiteral("Имя\nСтыйарт\nКонец\n");
        QTest::newRow("Enter in the middle")
            << three << at(6, key(Qt::Key_Return)) << QStringLiteral("Имя\nСт\nарт\nКонец\n");
        QTest::newRow("Shift+Enter is a line break too")
            << three << at(6, key(Qt::Key_Return, Qt::ShiftModifier))
            << QStringLiteral("Имя\nСт\nарт\nКонец\n");
        QTest::newRow("Backspace joins two lines")
            << three << at(4, key(Qt::Key_Backspace)) << QStringLiteral("ИмяСтарт\nКонец\n");
        QTest::newRow("Delete at the very end does nothing")
            << three << at(end, key(Qt::Key_Delete)) << three;
        QTest::newRow("Backspace at the end takes the last break")
            << three << at(end, key(Qt::Key_Backspace)) << QStringLiteral("Имя\nСтарт\nКонец");
        QTest::newRow("multi-line paste in the middle")
            << three << at(5, paste("1\r\n2\r3\n4"))
            << QStringLiteral("Имя\nС1\n2\n3\n4тарт\nКонец\n");
        QTest::newRow("paste over lines")
            << three << select(2, 12, paste("x\ny")) << QStringLiteral("Имx\nyнец\n");
        QTest::newRow("selection across lines deleted")
            << three << select(1, end, key(Qt::Key_Delete)) << QStringLiteral("И");
        QTest::newRow("whole text replaced by typing")
            << three << select(0, end, keys("z")) << QStringLiteral("z");
        QTest::newRow("characters without a byte become ?")
            << three << at(4, all({keys("€中"), paste(QString::fromUtf8("😀\u2028a"))}))
            << QStringLiteral("Имя\n€??\naСтарт\nКонец\n");
        // A loaded text ends before a NUL: the view shows the "?" the file will hold.
        QTest::newRow("a NUL pasted or typed becomes ?")
            << three
            << at(1, all({pasteCopied(QStringLiteral("X") + QChar(u'\0') + QStringLiteral("Y")),
                          paste(QString(QChar(u'\0')))}))
            << QStringLiteral("ИX?Y?мя\nСтарт\nКонец\n");
        QTest::newRow("undo and redo")
            << three
            << all({at(6, keys("ab")), at(0, paste("x\ny\n")), key(Qt::Key_Z, Qt::ControlModifier),
                    key(Qt::Key_Z, Qt::ControlModifier), key(Qt::Key_Y, Qt::ControlModifier)})
            << QStringLiteral("Имя\nСтabарт\nКонец\n");
        QTest::newRow("undo goes back past a character without a byte")
            << three
            << all({at(0, keys(QStringLiteral("A中B"))), key(Qt::Key_Z, Qt::ControlModifier)})
            << three;
        QTest::newRow("into an empty text")
            << QString() << all({keys("a"), key(Qt::Key_Return), key(Qt::Key_Return), keys("b")})
            << QStringLiteral("a\n\nb");
    }

    void editsKeepTheDocumentInStep() {
        QFETCH(QString, start);
        QFETCH(Edit, edit);
        QFETCH(QString, shown);

        ProjectDocument document;
        ProjectTextView view;
        DocumentBinding binding(document, &view);
        document.SetText(cp1251(start).toStdString());
        QCOMPARE(view.toPlainText(), start);

        edit(&view);
        QCOMPARE(view.toPlainText(), shown);
        QByteArray expected = cp1251(shown);
        expected.replace("\n", "\r\n");
        QCOMPARE(bytes(document.Text()), expected);
        // The slots and the count agree with the same text set whole.
        ProjectDocument whole;
        whole.SetText(expected.toStdString());
        QCOMPARE(document.LineCount(), whole.LineCount());
        for (std::size_t slot = 0; slot <= whole.LineCount(); ++slot) {
            QCOMPARE(document.LineAt(slot), whole.LineAt(slot));
        }
    }

    void commandsBetweenEditsAreShownAndEditedOn() {
        ProjectDocument document;
        ProjectTextView view;
        DocumentBinding binding(document, &view);
        document.AppendLine("One");
        document.AppendLine("\xC4\xE2\xE0");  // "Два"
        QCOMPARE(view.toPlainText(), QStringLiteral("One\nДва\n"));
        moveTo(&view, 4);
        type(&view, "2");
        QCOMPARE(bytes(document.Text()), QByteArray("One\r\n2\xC4\xE2\xE0\r\n"));

        // A command's whole new text, with the one byte that has no character, 0x98.
        document.SetText("\x98\r\nB\r\n");
        QCOMPARE(view.toPlainText(), QStringLiteral("\u0098\nB\n"));
        moveTo(&view, 3);
        type(&view, "!");
        QCOMPARE(bytes(document.Text()), QByteArray("\x98\r\nB!\r\n"));

        document.ClearText();
        QCOMPARE(view.toPlainText(), QString());
        type(&view, "x");
        QCOMPARE(bytes(document.Text()), QByteArray("x"));
    }

    // A paragraph longer than a block is shown as several, cut after a blank; showing it changes
    // no byte, and a paragraph with no blank is cut at the longest size.
    void longParagraphsAreShownCut_data() {
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<int>("blockEnd");
        QTest::newRow("words") << longParagraph(20000) << int(u' ');
        QTest::newRow("no blank") << QString(3 * kLongestShownBlock + 5, u'ж') << int(u'ж');
    }
    void longParagraphsAreShownCut() {
        QFETCH(QString, paragraph);
        QFETCH(int, blockEnd);
        ProjectDocument document;
        ProjectTextView view;
        DocumentBinding binding(document, &view);
        const QString text = "Имя\n" + paragraph + "\nКонец";
        document.SetText(cp1251(QString(text).replace("\n", "\r\n")).toStdString());

        const QTextDocument* shown = view.document();
        QVERIFY(shown->blockCount() > 3);
        QCOMPARE(shown->firstBlock().text(), QStringLiteral("Имя"));
        QCOMPARE(shown->lastBlock().text(), QStringLiteral("Конец"));
        for (QTextBlock block = shown->firstBlock().next(); block != shown->lastBlock();
             block = block.next()) {
            QVERIFY(block.length() - 1 <= kLongestShownBlock);
            QVERIFY(block.length() - 1 > kLongestShownBlock / 2 ||
                    block.next() == shown->lastBlock());
            if (block.next() != shown->lastBlock()) {
                QCOMPARE(block.text().back(), QChar(blockEnd));
            }
        }
        QCOMPARE(shownDocument(document), text);

        // Copied, the view's text has no soft break.
        view.selectAll();
        view.copy();
        QCOMPARE(QApplication::clipboard()->text(), text);
    }

    // Edits next to and across the soft breaks of a long paragraph change the document as the
    // same edits would with the paragraph shown whole.
    void editsAtSoftBreaks_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("expected");

        const QString start = longParagraph(kThreeBlocks) + "\nКонец\n";
        // The first soft break: after the last whole word that fits a block.
        const int cut = kLongestShownBlock / 15 * 15;
        const int after = cut + 1;
        const auto changed = [&](int position, int removed, const QString& added) {
            return QString(start).replace(position, removed, added);
        };
        const Edit undo = key(Qt::Key_Z, Qt::ControlModifier);
        const Edit redo = key(Qt::Key_Y, Qt::ControlModifier);
        QTest::newRow("typed before a soft break") << at(cut, keys("ab")) << changed(cut, 0, "ab");
        QTest::newRow("typed after a soft break") << at(after, keys("ab")) << changed(cut, 0, "ab");
        QTest::newRow("typed two soft breaks on")
            << at(2 * after + 7, keys("ab")) << changed(2 * cut + 7, 0, "ab");
        QTest::newRow("Backspace after a soft break")
            << at(after, key(Qt::Key_Backspace)) << changed(cut - 1, 1, "");
        QTest::newRow("Delete before a soft break")
            << at(cut, key(Qt::Key_Delete)) << changed(cut, 1, "");
        QTest::newRow("Enter after a soft break")
            << at(after, key(Qt::Key_Return)) << changed(cut, 0, "\n");
        QTest::newRow("Enter before a soft break")
            << at(cut, key(Qt::Key_Return)) << changed(cut, 0, "\n");
        // "Конец": after the paragraph, its two soft breaks and its plain break in the view.
        const int paragraph = kThreeBlocks * 15;
        const int endLine = paragraph + 1;
        const int shownEndLine = paragraph + 3;
        QTest::newRow("Enter in a block after a soft break, then typing beyond")
            << all({at(after + 3, key(Qt::Key_Return)), at(shownEndLine + 3, keys("z"))})
            << changed(cut + 3, 0, "\n").insert(endLine + 3, u'z');
        QTest::newRow("selection across a soft break deleted")
            << select(cut - 2, after + 2, key(Qt::Key_Delete)) << changed(cut - 2, 4, "");
        QTest::newRow("selection across a soft break typed over")
            << select(cut - 2, after + 2, keys("ы")) << changed(cut - 2, 4, "ы");
        QTest::newRow("a deletion undone and redone")
            << all({select(cut - 2, 2 * after + 2, key(Qt::Key_Delete)), undo, redo, undo})
            << start;
        QTest::newRow("a long paragraph pasted into a short line")
            << at(shownEndLine + 2, pasteCopied(longParagraph(kThreeBlocks) + "\nx"))
            << changed(endLine + 2, 0, longParagraph(kThreeBlocks) + "\nx");
        QTest::newRow("pasted lines in a block after a soft break, then typing beyond")
            << all({at(after + 5, pasteCopied("1\r\n2\r3")), at(shownEndLine + 8, keys("z"))})
            << changed(cut + 5, 0, "1\n2\n3").insert(endLine + 8, u'z');
    }
    void editsAtSoftBreaks() {
        QFETCH(Edit, edit);
        QFETCH(QString, expected);

        ProjectDocument document;
        ProjectTextView view;
        DocumentBinding binding(document, &view);
        document.SetText(cp1251(longParagraph(kThreeBlocks) + "\r\nКонец\r\n").toStdString());
        QCOMPARE(view.document()->firstBlock().length() - 1, kLongestShownBlock / 15 * 15);

        edit(&view);
        QCOMPARE(shownDocument(document), expected);
        // No line is shown that the document does not have: a soft break never has an empty
        // block on either side.
        for (QTextBlock block = view.document()->firstBlock(); block.isValid();
             block = block.next()) {
            if (tovrin::editor::startsAfterSoftBreak(block)) {
                QVERIFY(block.length() > 1 && block.previous().length() > 1);
            }
        }
        // The view's text agrees, soft breaks left out.
        view.selectAll();
        view.copy();
        QCOMPARE(QApplication::clipboard()->text(), expected);
    }

    // A soft break alone is no text: copying or cutting it leaves the clipboard and the text as
    // they were.
    void aSoftBreakAloneIsNotCopied() {
        ProjectDocument document;
        ProjectTextView view;
        DocumentBinding binding(document, &view);
        const std::string text = cp1251(longParagraph(kThreeBlocks) + "\r\n").toStdString();
        document.SetText(text);
        const int cut = view.document()->firstBlock().length() - 1;
        for (const QKeySequence::StandardKey command : {QKeySequence::Copy, QKeySequence::Cut}) {
            QApplication::clipboard()->setText(QStringLiteral("kept"));
            moveTo(&view, cut + 1, cut);
            QTest::keySequence(&view, command);
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
            QCOMPARE(document.Text(), text);
        }
    }

    // A command's text with long paragraphs replaces one without, and undo brings either back.
    void commandsWithLongParagraphsAreUndone() {
        ProjectDocument document;
        ProjectTextView view;
        DocumentBinding binding(document, &view);
        const QString first = longParagraph(kThreeBlocks) + "\nодин";
        const QString second = "два\n" + longParagraph(kThreeBlocks + 10);
        document.SetText(cp1251(first).toStdString());
        // In the second block: one soft break before it.
        moveTo(&view, kLongestShownBlock + 10);
        type(&view, "!");
        document.SetText(cp1251(second).toStdString());
        QCOMPARE(shownDocument(document), second);
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(shownDocument(document), QString(first).insert(kLongestShownBlock + 9, u'!'));
        QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(shownDocument(document), second);
    }

    // A command's text costs the view what the same text costs shown with no history at all:
    // Qt would record one command for every line of it.
    void aCommandKeepsNoLineByLineHistory() {
        std::string text;
        for (int line = 0; line < 100000; ++line) {
            text += "line " + std::to_string(line) + "\r\n";
        }
        auto cost = [&text](bool byCommand) {
            const tovrin::test::MemoryFigures before = tovrin::test::measureMemory();
            ProjectDocument document;
            if (!byCommand) {
                document.SetText(text);
            }
            ProjectTextView view;
            DocumentBinding binding(document, &view);
            if (byCommand) {
                document.SetText(text);
            }
            return tovrin::test::measureMemory().liveHeapBytes - before.liveHeapBytes;
        };
        const std::int64_t shown = cost(false);
        const std::int64_t command = cost(true);
        QVERIFY2(command < shown + shown / 8,
                 qPrintable(QStringLiteral("%1 bytes by a command, %2 shown with no history")
                                .arg(command)
                                .arg(shown)));
    }

    // Each command is one more step of the history, yet the texts the commands replaced are not
    // kept past a budget: Qt would otherwise hold every removed text for as long as the view
    // lives.
    void replacedTextsAreNotKeptForever() {
        ProjectDocument document;
        ProjectTextView view;
        DocumentBinding binding(document, &view);
        std::string texts[2];
        for (int line = 0; line < 2000; ++line) {
            texts[0] += "line " + std::to_string(line) + " of the first text\r\n";
            texts[1] += "line " + std::to_string(line) + " of the second text\r\n";
        }
        tovrin::test::MemoryFigures before;
        for (int round = 0; round < 300; ++round) {
            if (round == 20) {
                before = tovrin::test::measureMemory();
            }
            document.SetText(texts[round % 2]);
        }
        tovrin::test::checkMemoryFlat(before, tovrin::test::measureMemory());
        // Two commands more, undone one step each, and then the text before them.
        document.SetText("a");
        document.SetText("b");
        for (const std::string& text : {std::string("a"), texts[1]}) {
            QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(document.Text(), text);
        }
    }
};

QTEST_MAIN(TestDocumentBinding)
#include "test_document_binding.moc"
