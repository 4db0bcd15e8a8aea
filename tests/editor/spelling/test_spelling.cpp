// SPDX-License-Identifier: GPL-2.0-or-later
// Spelling in the editor's view with Debian's Russian and English Hunspell dictionaries: which
// words are underlined, what the context menu offers and does, the personal word list, and the
// one load of the dictionaries that views share.
#include <sys/stat.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>

#include "file_fixture.h"
#include "modal_box_answerer.h"
#include "project_text_view.h"
#include "spelling_underlines.h"

using tovrin::editor::SpellingUnderlines;

namespace {

// The template with a misspelt word in Russian and one in English on line 2, the same misspelt
// word as the picture's file name on line 16, and names that are no words.
const QString kText = QStringLiteral(
    "Name\nTovrinEngine\nПревет, мир! Helo world\nBase1\nBase2\nBase3\nBase4\nAction1\nAction2\n"
    "Action3\nAction4\nТы проиграл.\nТы угадал!\nНеправильно!\nОтвет неправильный.\n"
    "Автор приложения: Зорвел (Tovrin Engine)\nПревет.jpg\nEnd\n");

QStringList underlined(QPlainTextEdit& view) {
    QStringList words;
    for (const QTextEdit::ExtraSelection& selection : view.extraSelections()) {
        if (selection.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) {
            words << selection.cursor.selectedText();
        }
    }
    return words;
}

enum class Asked { RightClick, MenuKey };

// Opens the context menu at the middle of `word`'s first appearance, with a right click there or
// with the Menu key and the caret there, and hands the menu to `use` while it is open.
void contextMenuOn(QPlainTextEdit& view, const QString& word,
                   const std::function<void(QMenu*)>& use, Asked asked = Asked::RightClick) {
    QTextCursor at(view.document());
    at.setPosition(view.toPlainText().indexOf(word) + 1);
    const QPoint point = view.cursorRect(at).center();
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        opened = true;
        use(menu);
        menu->close();
    });
    if (asked == Asked::RightClick) {
        // Through the window, as the desktop delivers it: Qt makes the menu's event of it, for
        // the viewport under the pointer.
        QTest::mouseClick(view.window()->windowHandle(), Qt::RightButton, {},
                          view.viewport()->mapTo(view.window(), point));
    } else {
        // As Qt makes it of the Menu key: for the view, at the caret, in the view's coordinates.
        const QPoint caret = view.viewport()->mapTo(&view, point);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, caret, view.mapToGlobal(caret));
        QApplication::sendEvent(&view, &event);
    }
    QVERIFY2(opened, "no menu opened");
}

QStringList captions(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << action->text();
    }
    return texts;
}

QAction* item(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

Q_DECLARE_METATYPE(Asked)

class SpellingTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    std::unique_ptr<tovrin::editor::ProjectTextView> view_;
    SpellingUnderlines* spelling_ = nullptr;

    QString wordList() const { return folder_.filePath("words/dictionary.txt"); }

    // A view showing `text`, checked once its dictionaries are there.
    void show(const QString& text) {
        view_ = std::make_unique<tovrin::editor::ProjectTextView>();
        view_->resize(673, 545);
        view_->setPlainText(text);
        spelling_ = new SpellingUnderlines(
            view_.get(), SpellingUnderlines::systemDictionaryFolder(), wordList());
        QSignalSpy checked(spelling_, &SpellingUnderlines::checked);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        QVERIFY(checked.wait(20000));
    }

    // Waits for the check after an edit.
    void checkAgain() {
        QSignalSpy checked(spelling_, &SpellingUnderlines::checked);
        QVERIFY(checked.wait(5000));
    }

private slots:
    void cleanup() {
        view_.reset();
        // Each case starts with no word list, whatever the last one left in its place.
        QFile::remove(wordList());
        QDir(wordList()).removeRecursively();
    }

    void misspeltWordsAreUnderlined() {
        show(kText);
        QCOMPARE(underlined(*view_), QStringList({"Превет", "Helo"}));
    }

    void suggestionReplacesTheWord_data() {
        QTest::addColumn<Asked>("asked");
        QTest::newRow("right click") << Asked::RightClick;
        QTest::newRow("Menu key") << Asked::MenuKey;
    }
    void suggestionReplacesTheWord() {
        QFETCH(Asked, asked);
        show(kText);
        contextMenuOn(
            *view_, "Превет",
            [](QMenu* menu) {
                QVERIFY2(captions(menu).contains("Привет"), qPrintable(captions(menu).join(", ")));
                QVERIFY(captions(menu).contains("Добавить в словарь"));
                // Qt's own items follow.
                QVERIFY(captions(menu).last().contains("Select All") ||
                        captions(menu).last().contains("Выделить всё"));
                item(menu, "Привет")->trigger();
            },
            asked);
        QCOMPARE(view_->document()->findBlockByNumber(2).text(),
                 QString("Привет, мир! Helo world"));
        checkAgain();
        QCOMPARE(underlined(*view_), QStringList({"Helo"}));
        // One undo step brings the word back.
        view_->undo();
        QCOMPARE(view_->document()->findBlockByNumber(2).text(),
                 QString("Превет, мир! Helo world"));
    }

    void addedWordStaysCorrect() {
        show(kText);
        contextMenuOn(*view_, "Helo",
                      [](QMenu* menu) { item(menu, "Добавить в словарь")->trigger(); });
        QCOMPARE(underlined(*view_), QStringList({"Превет"}));
        QCOMPARE(tovrin::test::readBytes(wordList()), QByteArray("Helo\n"));
        // And in the next run.
        show(kText);
        QCOMPARE(underlined(*view_), QStringList({"Превет"}));
    }

    // In the list's place, something that is no word list: the editor neither waits on it nor
    // fills its memory from it, and a word it cannot add is said, and still correct till the end.
    void aWordListThatIsNoFileIsLeftAlone_data() {
        QTest::addColumn<std::function<void(const QString&)>>("make");
        const auto linkTo = [](const char* device) {
            return [device](const QString& list) { QFile::link(device, list); };
        };
        QTest::newRow("a pipe") << std::function<void(const QString&)>([](const QString& list) {
            QVERIFY(mkfifo(list.toLocal8Bit().constData(), 0644) == 0);
        });
        QTest::newRow("a device of zeros")
            << std::function<void(const QString&)>(linkTo("/dev/zero"));
        QTest::newRow("a file past a word list's size")
            << std::function<void(const QString&)>([](const QString& list) {
                   tovrin::test::writeBytes(list, QByteArray("Helo\n").repeated(1 << 20));
               });
        QTest::newRow("a folder") << std::function<void(const QString&)>(
            [](const QString& list) { QVERIFY(QDir().mkpath(list)); });
    }
    void aWordListThatIsNoFileIsLeftAlone() {
        QFETCH(std::function<void(const QString&)>, make);
        QVERIFY(QDir().mkpath(QFileInfo(wordList()).path()));
        make(wordList());
        show(kText);
        QCOMPARE(underlined(*view_), QStringList({"Превет", "Helo"}));

        tovrin::test::ModalBoxAnswerer answerer;
        contextMenuOn(*view_, "Helo",
                      [](QMenu* menu) { item(menu, "Добавить в словарь")->trigger(); });
        QCOMPARE(underlined(*view_), QStringList({"Превет"}));
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(answerer.boxes().first().text,
                 QString("Слово «Helo» не записано в личный словарь «%1». До выхода из "
                         "редактора оно считается верным.")
                     .arg(wordList()));
    }

    // Views of one process share one load of the dictionaries, until the word list on disk
    // changes: another editor may have added to it.
    void viewsShareTheDictionariesOfOneWordList() {
        using tovrin::editor::SpellingDictionaries;
        const std::string folder = SpellingUnderlines::systemDictionaryFolder().toStdString();
        const auto first = SpellingDictionaries::shared(folder, wordList().toStdString());
        QCOMPARE(SpellingDictionaries::shared(folder, wordList().toStdString()), first);
        QVERIFY(!first->isCorrect("Helo", tovrin::editor::WordLanguage::English));

        QVERIFY(QDir().mkpath(QFileInfo(wordList()).path()));
        tovrin::test::writeBytes(wordList(), "Helo\n");
        const auto reread = SpellingDictionaries::shared(folder, wordList().toStdString());
        QVERIFY(reread != first);
        QVERIFY(reread->isCorrect("Helo", tovrin::editor::WordLanguage::English));
    }

    // A long text is checked only where it is shown.
    void onlyTheShownLinesAreChecked() {
        show(QStringLiteral("Превет\n").repeated(200000));
        const int shown = int(underlined(*view_).size());
        QVERIFY2(shown > 10 && shown < 100, qPrintable(QString::number(shown)));
        view_->moveCursor(QTextCursor::End);
        checkAgain();
        QVERIFY(view_->extraSelections().first().cursor.blockNumber() > 199000);
    }
};

QTEST_MAIN(SpellingTest)
#include "test_spelling.moc"
