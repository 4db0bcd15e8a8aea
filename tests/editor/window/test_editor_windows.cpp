// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's real windows, offscreen: the editor window's controls, template and menu, typing
// into the text view, the file dialogs, the splash and the end of the program.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <memory>
#include <vector>

#include <sndfile.h>

#include "application.h"
#include "cp1251.h"
#include "credits.h"
#include "editor_assets.h"
#include "editor_window.h"
#include "modal_box_answerer.h"
#include "music_preview.h"
#include "named_child.h"
#include "picture_file_dialog.h"
#include "reference_texts.h"
#include "splash_window.h"
#include "system_error_text.h"
#include "wave_fixture.h"
#include "workspace.h"

using tovrin::Application;
using tovrin::editor::builtInDeveloperDetails;
using tovrin::editor::creditsText;
using tovrin::editor::Form1;
using tovrin::editor::Form2;
using tovrin::editor::TForm1;
using tovrin::editor::TForm2;
using tovrin::editor::test::Workspace;
using tovrin::test::ModalBoxAnswerer;
using tovrin::test::namedChild;

namespace {

QByteArray bytes(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray cp1251(const QString& text) {
    return bytes(tovrin::cp1251::fromUtf8(text.toStdString()));
}

QByteArray templateBytes() {
    return tovrin::test::editorTemplateReference();
}

QStringList itemTexts(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        texts << list->item(row)->text();
    }
    return texts;
}

QStringList captions(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions) {
        texts.append(action->text());
    }
    return texts;
}

QColor colourAt(QWidget* widget, QPoint point) {
    return widget->grab().toImage().pixelColor(point);
}

// Types each character as a key press with its text, as a keyboard with that layout does.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
        const auto key = static_cast<Qt::Key>(character.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(character), Qt::NoModifier);
    }
}

QLineEdit* nameField(QWidget* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

}  // namespace

class TestEditorWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Qt's file dialog keeps its history in the user's settings: not in the tester's.
        QStandardPaths::setTestModeEnabled(true);
    }

    void init() {
        workspace_ = std::make_unique<Workspace>();
        app_ = std::make_unique<Application>("test_editor_windows");
        app_->setTitle("Tovrin Engine");
        app_->AddWindow(Form1);
        app_->AddWindow(Form2);
    }
    void cleanup() {
        app_.reset();
        QVERIFY(Form1 == nullptr);
        QVERIFY(Form2 == nullptr);
        workspace_.reset();
    }

    void templateAndGutterAfterCreation() {
        QVERIFY(!Form1->isVisible());
        QVERIFY(!Form2->isVisible());
        QCOMPARE(app_->mainWindow(), Form1);

        QCOMPARE(bytes(Form2->document().Text()), templateBytes());
        // The view shows the same text, decoded, a line a slot.
        QCOMPARE(namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->toPlainText(),
                 QString::fromStdString(tovrin::cp1251::toUtf8(templateBytes().toStdString()))
                     .replace("\r\n", "\n"));
        QCOMPARE(namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->document()->blockCount(), 19);
        QCOMPARE(
            namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->toPlainText().section('\n', 16, 16),
            QString("\\obl.jpg"));

        QStringList numbers;
        for (int n = 0; n <= 32; ++n) {
            numbers.append(QString::number(n));
        }
        QCOMPARE(namedChild<QPlainTextEdit>(Form2, "tabs")->toPlainText(),
                 numbers.join('\n') + '\n');
        QVERIFY(!namedChild<QPlainTextEdit>(Form2, "tabs")->isEnabled());
        QCOMPARE(namedChild<QPushButton>(Form2, "clear")->text(),
                 QString("Очистить окно редактора"));
        QCOMPARE(Form2->windowTitle(), QString("Tovrin Engine"));
    }

    // What the author sees: white letters on dark grey in the text view, grey numbers on white
    // in the gutter, in the sans-serif face the desktop has for "MS Sans Serif"; a long line
    // wraps instead of scrolling sideways, and Tab moves on instead of typing a tab.
    void editorWindowOnScreen() {
        TForm2* form = Form2;
        QPlainTextEdit* editor = namedChild<QPlainTextEdit>(form, "ScriptEditor");
        for (QWidget* control : {static_cast<QWidget*>(editor),
                                 static_cast<QWidget*>(namedChild<QPushButton>(form, "clear")),
                                 static_cast<QWidget*>(namedChild<QPlainTextEdit>(form, "tabs"))}) {
            QCOMPARE(QFontInfo(control->font()).pixelSize(), 11);
            QVERIFY(QStringList({"Liberation Sans", "DejaVu Sans"})
                        .contains(QFontInfo(control->font()).family()));
        }
        // The background picture waits for the window's first showing.
        QVERIFY(namedChild<QLabel>(form, "Image1")->pixmap().isNull());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const auto colours = [](QWidget* view) {
            const QImage image = view->grab().toImage();
            QSet<QRgb> seen;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    seen.insert(image.pixel(x, y) & 0xFFFFFF);
                }
            }
            return std::pair{image.pixel(image.width() - 2, image.height() - 2) & 0xFFFFFF, seen};
        };
        const auto [viewBackground, viewColours] = colours(editor->viewport());
        QCOMPARE(viewBackground, QRgb(0x696969));
        QVERIFY(viewColours.contains(0xFFFFFF));  // fully covered pixels of the letters
        const auto [gutterBackground, gutterColours] =
            colours(namedChild<QPlainTextEdit>(form, "tabs")->viewport());
        QCOMPARE(gutterBackground, QRgb(0xFFFFFF));
        QRgb darkest = 0xFFFFFF;
        for (const QRgb colour : gutterColours) {
            darkest = qGray(colour) < qGray(darkest) ? colour : darkest;
        }
        // Smoothed letters are never darker than their colour, the desktop's grey text.
        QVERIFY2(qAbs(qGray(darkest) - 0x6D) <= 6, qPrintable(QString::number(darkest, 16)));

        editor->setPlainText(QString(400, u'w'));
        QTRY_VERIFY(editor->document()->firstBlock().layout()->lineCount() > 1);
        QVERIFY(!editor->horizontalScrollBar()->isVisible());
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Tab);
        QVERIFY(!editor->hasFocus());
        QCOMPARE(editor->toPlainText(), QString(400, u'w'));

        // The gutter overlaps the text view by one pixel and lies above it.
        QWidget* atOverlap = namedChild<QWidget>(form, "controls")->childAt(176, 300);
        QVERIFY(atOverlap == namedChild<QPlainTextEdit>(form, "tabs") ||
                namedChild<QPlainTextEdit>(form, "tabs")->isAncestorOf(atOverlap));
        // The background picture is stretched over the whole control.
        QCOMPARE(namedChild<QLabel>(form, "Image1")->pixmap().size(), QSize(1024, 768));
        QVERIFY(namedChild<QLabel>(form, "Image1")->hasScaledContents());
        QCOMPARE(form->windowIcon().availableSizes().value(0), QSize(16, 16));
    }

    void geometry() {
        Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        QCOMPARE(Form2->frameGeometry(), QRect(218, 225, 887, 632));
        QCOMPARE(namedChild<QLabel>(Form2, "Image1")->geometry(), QRect(0, -8, 865, 577));
        QCOMPARE(namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->geometry(),
                 QRect(176, 8, 673, 545));
        QCOMPARE(namedChild<QPushButton>(Form2, "clear")->geometry(), QRect(8, 40, 137, 33));
        QCOMPARE(namedChild<QPlainTextEdit>(Form2, "tabs")->geometry(), QRect(152, 8, 25, 545));
        QCOMPARE(namedChild<QWidget>(Form2, "controls")->size(), QSize(865, 569));
        QCOMPARE(namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->mapTo(Form2, QPoint()).y(),
                 namedChild<QMenuBar>(Form2, "MainMenu1")->height() + 8);

        // At its designed size the window shows all controls without scroll bars.
        QScrollArea* area = namedChild<QScrollArea>(Form2, "scrollArea");
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());

        // Smaller than the controls: scroll bars in that direction only.
        Form2->resize(600, Form2->height());
        QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        Form2->resize(Form2->width(), 400);
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());

        // Larger: the controls stay where they are, and the new area shows the window colour.
        Form2->resize(1200, 900);
        QTRY_VERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        QCOMPARE(namedChild<QWidget>(Form2, "controls")->geometry(), QRect(0, 0, 865, 569));
        QCOMPARE(namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->geometry(),
                 QRect(176, 8, 673, 545));
        QCOMPARE(colourAt(Form2, QPoint(1000, 700)), QColor(0xB9D1EA));
    }

    void splashWindow() {
        TForm1* splash = Form1;
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(namedChild<QLabel>(splash, "LaunchLogo")->geometry(), QRect(0, 0, 625, 281));
        QCOMPARE(namedChild<QLabel>(splash, "LaunchLogo")->pixmap().size(), QSize(620, 275));
        QCOMPARE(namedChild<QTimer>(splash, "Timer1")->interval(), 1000);
        QVERIFY(namedChild<QTimer>(splash, "Timer1")->isActive());
        // The tick is not this test's business.
        namedChild<QTimer>(splash, "Timer1")->stop();
        QCOMPARE(splash->palette().color(QPalette::Window), QColor(0xF0F0F0));

        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QCOMPARE(splash->frameGeometry(), QRect(330, 337, 620, 261));
        // The whole width and the top 261 rows of the logo, at natural size.
        const QImage logo = tovrin::editor::assets::splashLogo().toImage();
        const QImage shown = splash->grab().toImage().convertToFormat(logo.format());
        QCOMPARE(shown, logo.copy(0, 0, 620, 261));
    }

    void menuCaptions() {
        QMenuBar* bar = namedChild<QMenuBar>(Form2, "MainMenu1");
        // The service and quiz menus come after the three menus of the original program.
        QCOMPARE(captions(bar->actions()),
                 QStringList({"Проект", "Помощь", "Автор", "Сервис", "Викторина"}));
        QCOMPARE(
            captions(namedChild<QMenu>(Form2, "N1")->actions()),
            QStringList({"Открыть проект", "Сохранить проект", "Компилировать проект", "Выход"}));
        QCOMPARE(captions(namedChild<QMenu>(Form2, "N5")->actions()),
                 QStringList({"Справочник по языку  Товрин"}));
        QCOMPARE(captions(namedChild<QMenu>(Form2, "N7")->actions()), QStringList({"Автор"}));
        QCOMPARE(captions(namedChild<QMenu>(Form2, "serviceMenu")->actions()),
                 QStringList({"Проверить викторину", "Играть", "Сохранить как веб-страницу…",
                              "Сохранить для системы обучения (SCORM 1.2)…"}));
        QCOMPARE(namedChild<QAction>(Form2, "checkQuizItem")->shortcut(), QKeySequence(Qt::Key_F7));
        QCOMPARE(namedChild<QAction>(Form2, "playQuizItem")->shortcut(), QKeySequence(Qt::Key_F9));
        QCOMPARE(captions(namedChild<QMenu>(Form2, "quizMenu")->actions()),
                 QStringList({"Новая викторина…", "Открыть викторину…", "Страницы викторины…",
                              "Сохранить страницу", "", "Вставить картинку…", "Выбрать музыку…", "",
                              "Восстановить прежнюю версию…"}));
        QCOMPARE(namedChild<QAction>(Form2, "quizPagesItem")->shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(namedChild<QAction>(Form2, "savePageItem")->shortcut(),
                 QKeySequence(QKeySequence::Save));
        QCOMPARE(
            namedChild<QMenu>(Form2, "N1")->actions(),
            QList<QAction*>({namedChild<QAction>(Form2, "N4"), namedChild<QAction>(Form2, "N3"),
                             namedChild<QAction>(Form2, "N9"), namedChild<QAction>(Form2, "N2")}));
        for (QMenu* menu : {namedChild<QMenu>(Form2, "N1"), namedChild<QMenu>(Form2, "N5"),
                            namedChild<QMenu>(Form2, "N7")}) {
            for (const QAction* item : menu->actions()) {
                QVERIFY(!item->isSeparator());
                QVERIFY(item->shortcut().isEmpty());
                QVERIFY(!item->isCheckable());
                QVERIFY(item->icon().isNull());
                QVERIFY(!item->text().contains('&'));
            }
        }
    }

    void tabAndEnterInTheTextView() {
        Form2->show();
        Form2->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        // The first activation gives the text view the keyboard focus.
        QCOMPARE(QApplication::focusWidget(), namedChild<QPlainTextEdit>(Form2, "ScriptEditor"));

        QTextCursor cursor = namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->textCursor();
        cursor.setPosition(4);  // after "Name"
        namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->setTextCursor(cursor);
        QTest::keyClick(namedChild<QPlainTextEdit>(Form2, "ScriptEditor"), Qt::Key_Return);
        QVERIFY(bytes(Form2->document().Text()).startsWith("Name\r\n\r\nTovrinEngine\r\n"));
        QCOMPARE(Form2->document().LineCount(), std::size_t{19});

        // Tab moves on to the button, then back past the disabled gutter; it types nothing.
        const QByteArray before = bytes(Form2->document().Text());
        QTest::keyClick(namedChild<QPlainTextEdit>(Form2, "ScriptEditor"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), namedChild<QPushButton>(Form2, "clear"));
        QTest::keyClick(namedChild<QPushButton>(Form2, "clear"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), namedChild<QPlainTextEdit>(Form2, "ScriptEditor"));
        QCOMPARE(bytes(Form2->document().Text()), before);

        // Clicking the gutter does not take the focus from the text view.
        QTest::mouseClick(namedChild<QPlainTextEdit>(Form2, "tabs")->viewport(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), namedChild<QPlainTextEdit>(Form2, "ScriptEditor"));
    }

    // Hovering a line number, or the caret's line, tells what the line is; the text view's
    // status tip and accessible description follow the caret, soft breaks or not.
    void lineTips_data() {
        QTest::addColumn<QString>("slotTwo");
        QTest::addColumn<int>("blocksBeforeSlotThree");
        // What the gutter's 3 says: the line whose text stands beside it.
        QTest::addColumn<QString>("besideThree");
        QTest::newRow("template") << QString("Start") << 3 << "3 — подпись кнопки A";
        QTest::newRow("a long start message cut in three")
            << QString("слово ").repeated(500) << 5
            << "2 — стартовое сообщение страницы (номер слева сдвинут переносом длинной строки)";
    }
    void lineTips() {
        QFETCH(QString, slotTwo);
        QFETCH(int, blocksBeforeSlotThree);
        QFETCH(QString, besideThree);
        Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        auto* view = namedChild<QPlainTextEdit>(Form2, "ScriptEditor");
        auto* gutter = namedChild<QPlainTextEdit>(Form2, "tabs");
        const auto hover = [](QPlainTextEdit* edit, int block) -> QString {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000)) {
                return QStringLiteral("an earlier tip stays shown");
            }
            const QPoint at =
                edit->cursorRect(QTextCursor(edit->document()->findBlockByNumber(block))).center();
            QHelpEvent help(QEvent::ToolTip, at, edit->viewport()->mapToGlobal(at));
            QApplication::sendEvent(edit->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QTextCursor slot2(view->document()->findBlockByNumber(2));
        slot2.select(QTextCursor::BlockUnderCursor);
        view->setTextCursor(slot2);
        QApplication::clipboard()->setText(QStringLiteral("\n") + slotTwo);
        view->paste();
        QCOMPARE(bytes(Form2->document().LineAt(2)), cp1251(slotTwo));

        QCOMPARE(hover(gutter, 3), besideThree);
        QCOMPARE(gutter->statusTip(), besideThree);
        if (blocksBeforeSlotThree == 3) {
            QCOMPARE(hover(gutter, 16), QString("16 — файл картинки (только на странице 1)"));
            // No text beside it: the number's own line.
            QCOMPARE(hover(gutter, 20), QString("20 — читалка эту строку не читает"));
        }

        view->setTextCursor(
            QTextCursor(view->document()->findBlockByNumber(blocksBeforeSlotThree)));
        QCOMPARE(view->statusTip(), QString("3 — подпись кнопки A"));
        QCOMPARE(view->accessibleDescription(), QString("3 — подпись кнопки A"));
        QCOMPARE(hover(view, blocksBeforeSlotThree), QString("3 — подпись кнопки A"));
        // Another line than the caret's has no tip.
        QCOMPARE(hover(view, blocksBeforeSlotThree + 8), QString());
        view->moveCursor(QTextCursor::End);
        QCOMPARE(view->statusTip(), QString("18 — читалка эту строку не читает"));
    }

    // The caret's tip follows lines that change around it though the caret keeps its block: a
    // soft break made plain, a long paragraph pasted over a break.
    void caretTipFollowsLinesThatChange_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::function<void(QPlainTextEdit*)>>("edit");
        QTest::addColumn<QString>("tip");
        const QString longLine = QStringLiteral("слово ").repeated(500);
        QTest::newRow("Enter at a soft break")
            << "Name\nCaption\n" + longLine + "\nA\n"
            << std::function([](QPlainTextEdit* view) {
                   view->setTextCursor(QTextCursor(view->document()->findBlockByNumber(3)));
                   QCOMPARE(view->statusTip(), QString("2 — стартовое сообщение страницы"));
                   QTest::keyClick(view, Qt::Key_Return);
               })
            << "3 — подпись кнопки A";
        // Two blocks in place of two lines: the caret keeps its block, the view its count.
        QTest::newRow("a long paragraph pasted over a break")
            << "Name\nCaption\nStart\n"
            << std::function([](QPlainTextEdit* view) {
                   QTextCursor over(view->document());
                   over.setPosition(2);
                   over.setPosition(7, QTextCursor::KeepAnchor);
                   view->setTextCursor(over);
                   QApplication::clipboard()->setText(QStringLiteral("слово ").repeated(200));
                   view->paste();
                   QCOMPARE(view->textCursor().blockNumber(), 1);
                   QCOMPARE(view->document()->blockCount(), 4);
               })
            << "0 — не читается";
    }
    void caretTipFollowsLinesThatChange() {
        QFETCH(QString, text);
        QFETCH(std::function<void(QPlainTextEdit*)>, edit);
        QFETCH(QString, tip);
        Form2->show();
        Form2->document().SetText(cp1251(text.replace("\n", "\r\n")).toStdString());
        auto* view = namedChild<QPlainTextEdit>(Form2, "ScriptEditor");
        edit(view);
        QCOMPARE(view->statusTip(), tip);
        QCOMPARE(view->accessibleDescription(), tip);
    }

    // Service → Check the quiz, from the keyboard: the text in the view is page 1 of the quiz in
    // "compiled"; a character replaced while typing is reported at its line, and choosing that
    // finding puts the caret there.
    void quizCheckFromTheMenu() {
        QVERIFY(copySampleQuiz());
        Form2->show();
        Form2->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        Form2->document().LoadFile("compiled/source.nvk");
        auto* view = namedChild<QPlainTextEdit>(Form2, "ScriptEditor");
        view->setFocus();
        view->setTextCursor(QTextCursor(view->document()->findBlockByNumber(2)));
        typeText(view, QString("中"));

        const auto check = [view] {
            QTest::keyClick(view, Qt::Key_F7);
            QVERIFY(namedChild<QWidget>(Form2, "quizCheckWindow")->isVisible());
            auto* list = namedChild<QListWidget>(Form2, "findings");
            QCOMPARE(list->item(0)->text(), QString("Идёт проверка…"));
            QTRY_VERIFY_WITH_TIMEOUT(list->item(0)->text() != QString("Идёт проверка…"), 20000);
        };
        const auto findings = [] {
            auto* list = namedChild<QListWidget>(Form2, "findings");
            QStringList texts;
            for (int row = 0; row < list->count(); ++row) {
                texts << list->item(row)->text();
            }
            return texts;
        };
        check();
        QCOMPARE(findings(), QStringList({"Страница 1, строка 2: Знаки, которых нет в кодировке "
                                          "Windows-1251, заменены на «?»"}));

        // Enter on the finding: the caret to the start of line 2.
        view->moveCursor(QTextCursor::End);
        auto* list = namedChild<QListWidget>(Form2, "findings");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(view->textCursor().blockNumber(), 2);
        QCOMPARE(view->textCursor().positionInBlock(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), view);

        // With the "?" gone again the sample quiz plays as it is.
        QTest::keyClick(view, Qt::Key_Delete);
        check();
        QCOMPARE(findings(), QStringList({"Ошибок не найдено"}));
    }

private:
    // The sample's page 1 in the editor, with its start message changed and not saved.
    void editSamplePageOne() {
        Form2->show();
        Form2->document().LoadFile("compiled/source.nvk");
        auto* view = namedChild<QPlainTextEdit>(Form2, "ScriptEditor");
        view->setTextCursor(QTextCursor(view->document()->findBlockByNumber(2)));
        typeText(view, QString("Не сохранено. "));
    }

private slots:
    // The quiz saved as a web page: the unsaved text as page 1, the rest from compiled/, and
    // what the page will show as the reader would told in the box that follows.
    void saveWebPageFromTheMenu() {
        QVERIFY(copySampleQuiz());
        // A page that is there and fails is told of; one that is not there has no button.
        QFile::remove(workspace_->path("compiled/source5.nvk"));
        workspace_->makeDir("compiled/source5.nvk");
        QFile::remove(workspace_->path("compiled/source7.nvk"));
        editSamplePageOne();

        ModalBoxAnswerer answerer(Qt::Key_Return);
        QString page = workspace_->path("pages/quiz.html");
        answerer.setInspector([&](QWidget* box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
                QCOMPARE(dialog->nameFilters(), QStringList("Веб-страница (*.html)"));
                QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
                nameField(dialog)->setText(page.chopped(5));
            }
        });
        auto* item = namedChild<QAction>(Form2, "saveWebPageItem");

        workspace_->makeDir("pages");
        item->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(answerer.boxes().last().kind == ModalBoxAnswerer::Kind::Message,
                                 30000);
        const QString said = answerer.boxes().last().text;
        QVERIFY2(said.startsWith("Веб-страница сохранена: " + page +
                                 "\n\nНа странице, как в читалке, покажутся ошибки (файлы в них"
                                 " названы относительно папки викторины):\n• Cannot "),
                 qPrintable(said));
        QVERIFY2(said.contains("\"source5.nvk\"") && !said.contains("source7"), qPrintable(said));
        const QByteArray written = workspace_->read("pages/quiz.html");
        QVERIFY(!written.contains(workspace_->path("").toUtf8()));
        QVERIFY(written.contains("Не сохранено. "));
        QVERIFY(written.contains("<audio id=\"music\""));
        QVERIFY(written.contains("<button id=\"Button3\""));
        QVERIFY(!written.contains("<button id=\"Button5\""));
        // Nothing was saved on the way.
        QFile sample(QStringLiteral(TOVRIN_SAMPLE_QUIZ "/source.nvk"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        QCOMPARE(workspace_->read("compiled/source.nvk"), sample.readAll());
    }

    // A long music's encoding counts up in the progress box, whose Cancel ends the export with
    // no page written and no box after it.
    void aWebPageCanBeCancelled() {
        QVERIFY(copySampleQuiz());
        QFile::remove(workspace_->path("compiled/music.wav"));
        tovrin::test::writeSilentWave(workspace_->path("compiled/music.wav"), 20 * 60);
        Form2->show();
        Form2->document().LoadFile("compiled/source.nvk");

        ModalBoxAnswerer answerer(Qt::Key_Return);
        answerer.answerProgress(true);
        const QString page = workspace_->path("quiz.html");
        int shownPercent = -1;
        answerer.setInspector([&](QWidget* box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
                nameField(dialog)->setText(page.chopped(5));
            } else if (auto* progress = qobject_cast<QProgressDialog*>(box)) {
                QTRY_VERIFY(progress->value() > 0);
                shownPercent = progress->value();
            }
        });
        namedChild<QAction>(Form2, "saveWebPageItem")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(
            answerer.boxes().size() == 2 && Form2->findChild<QProgressDialog*>() == nullptr, 30000);
        QVERIFY2(shownPercent > 0 && shownPercent < 100, qPrintable(QString::number(shownPercent)));
        QTest::qWait(200);
        QCOMPARE(answerer.boxes().size(), 2);
        QVERIFY(!QFile::exists(page));
    }

    // The quiz saved for a learning platform: a SCORM 1.2 package holding the page, with the
    // unsaved text as page 1.
    void saveScormPackageFromTheMenu() {
        QVERIFY(copySampleQuiz());
        editSamplePageOne();

        ModalBoxAnswerer answerer(Qt::Key_Return);
        const QString package = workspace_->path("quiz.zip");
        answerer.setInspector([&](QWidget* box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
                QCOMPARE(dialog->nameFilters(), QStringList("Пакет SCORM 1.2 (*.zip)"));
                QCOMPARE(dialog->windowTitle(), "Сохранить для системы обучения (SCORM 1.2)");
                nameField(dialog)->setText(package.chopped(4));
            }
        });
        namedChild<QAction>(Form2, "saveScormItem")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(answerer.boxes().last().kind == ModalBoxAnswerer::Kind::Message,
                                 30000);
        QCOMPARE(answerer.boxes().last().text, "Пакет SCORM 1.2 сохранён: " + package);
        const QByteArray written = workspace_->read("quiz.zip");
        QVERIFY(written.startsWith("PK\x03\x04"));
        QVERIFY(written.contains("imsmanifest.xml"));
        QVERIFY(written.contains("index.html"));
    }

    // A picture inserted from the quiz menu: previewed as the reader draws it, refused in the
    // reader's words when it would not show, and a PNG written into the quiz as a JPEG that
    // page 1 names.
    void insertPictureFromTheMenu() {
        QVERIFY(copySampleQuiz());
        QImage photo(300, 200, QImage::Format_RGB32);
        photo.fill(QColor(20, 120, 200));
        QVERIFY(photo.save(workspace_->path("Моя картинка.png")));
        workspace_->write("broken.jpg", "не картинка");
        Form2->show();
        Form2->document().LoadFile("compiled/source.nvk");
        auto* item = namedChild<QAction>(Form2, "insertPictureItem");

        ModalBoxAnswerer answerer(Qt::Key_Return);
        // The boxes that ask something: a progress box may come and go on a slow machine.
        const auto asked = [&answerer] {
            QList<ModalBoxAnswerer::Box> boxes;
            for (const ModalBoxAnswerer::Box& box : answerer.boxes()) {
                if (box.kind != ModalBoxAnswerer::Kind::Progress) {
                    boxes << box;
                }
            }
            return boxes;
        };
        QString chosen = workspace_->path("broken.jpg");
        QString previewSaid;
        answerer.setInspector([&](QWidget* box) {
            if (auto* dialog = qobject_cast<tovrin::editor::PictureFileDialog*>(box)) {
                // As a click on the file in the dialog's list makes it current.
                dialog->setDirectory(workspace_->path());
                auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
                const QString fileName = QFileInfo(chosen).fileName();
                QModelIndex file;
                QTRY_VERIFY([&] {
                    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                        const QModelIndex at = list->model()->index(row, 0, list->rootIndex());
                        if (at.data().toString() == fileName) {
                            file = at;
                        }
                    }
                    return file.isValid();
                }());
                list->setCurrentIndex(file);
                QTRY_VERIFY(!dialog->preview()->accessibleDescription().isEmpty());
                previewSaid = dialog->preview()->accessibleDescription();
            }
        });
        // The check and the copy run behind a progress box: the window answers meanwhile.
        item->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(asked().size(), 2, 30000);
        QCOMPARE(asked()[1].kind, ModalBoxAnswerer::Kind::Error);
        QVERIFY2(asked()[1].text.startsWith("Картинка «broken.jpg» не вставлена: JPEG "),
                 qPrintable(asked()[1].text));
        QVERIFY2(previewSaid.startsWith("JPEG "), qPrintable(previewSaid));
        QVERIFY(!workspace_->exists("compiled/broken.jpg"));

        answerer.clearBoxes();
        chosen = workspace_->path("Моя картинка.png");
        // The check and the copy run behind a progress box: the window answers meanwhile.
        item->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(asked().size(), 2, 30000);
        QCOMPARE(previewSaid, QString("300 × 200"));
        QCOMPARE(asked()[1].text,
                 QString("Картинка «Моя картинка.jpg» вставлена в викторину: её называет строка "
                         "16 страницы 1."));
        const QByteArray jpeg = workspace_->read("compiled/Моя картинка.jpg");
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        const QImage written = QImage::fromData(jpeg, "jpeg");
        QCOMPARE(written.size(), QSize(300, 200));
        const QColor middle = written.pixelColor(150, 100);
        QVERIFY2(qAbs(middle.blue() - 200) < 8 && qAbs(middle.red() - 20) < 8,
                 qPrintable(middle.name()));
        auto* view = namedChild<QPlainTextEdit>(Form2, "ScriptEditor");
        QCOMPARE(view->document()->findBlockByNumber(16).text(), QString("Моя картинка.jpg"));
    }

    // Music chosen from the quiz menu: a FLAC heard in the preview, then written as the quiz's
    // music.wav, the old music kept; a file the reader's decoder refuses goes no further than
    // the reader's message.
    void chooseMusicFromTheMenu() {
        QVERIFY(QDir(QString::fromStdString(TForm2::versionHistoryFolder())).removeRecursively());
        QVERIFY(copySampleQuiz());
        const QByteArray oldMusic = workspace_->read("compiled/music.wav");
        // Two seconds of a quiet tone, 22.05 kHz mono.
        QVERIFY(tovrin::test::writeFlac(workspace_->path("chosen.flac"),
                                        tovrin::test::quietTone(44100), 22050));
        workspace_->write("bad.mp3", "не музыка");
        Form2->show();
        auto* item = namedChild<QAction>(Form2, "chooseMusicItem");

        ModalBoxAnswerer answerer(Qt::Key_Return);
        QString chosen = workspace_->path("bad.mp3");
        QString about;
        bool played = false;
        answerer.setInspector([&](QWidget* box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
                QCOMPARE(dialog->objectName(), QString("musicFileDialog"));
                nameField(dialog)->setText(chosen);
            } else if (auto* preview = qobject_cast<tovrin::editor::MusicPreview*>(box)) {
                about = namedChild<QLabel>(preview, "musicAbout")->text();
                auto* play = namedChild<QPushButton>(preview, "musicPlay");
                play->setFocus();
                QTest::keyClick(play, Qt::Key_Space);
                QCOMPARE(play->text(), QString("Остановить"));
                played = preview->playing();
                QTest::keyClick(play, Qt::Key_Space);
                QCOMPARE(play->text(), QString("Слушать"));
                preview->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->setFocus();
            }
        });
        item->trigger();
        QCOMPARE(answerer.boxes().size(), 2);
        QCOMPARE(answerer.boxes()[1].kind, ModalBoxAnswerer::Kind::Error);
        // libsndfile's own words, as the reader's error box gives them.
        QCOMPARE(answerer.boxes()[1].text,
                 QString("Музыку «bad.mp3» читалка не откроет: Format not recognised."));
        QCOMPARE(workspace_->read("compiled/music.wav"), oldMusic);

        answerer.clearBoxes();
        chosen = workspace_->path("chosen.flac");
        item->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(answerer.boxes().last().kind == ModalBoxAnswerer::Kind::Message,
                                 10000);
        QCOMPARE(answerer.boxes()[1].title, QString("Выбрать музыку"));
        QCOMPARE(about, QString("«chosen.flac», 0:02. Она станет музыкой викторины (music.wav)."));
        QVERIFY(played);
        QCOMPARE(
            answerer.boxes().last().text,
            "Музыка викторины записана: " + workspace_->path("compiled/music.wav") + " (0:02)");
        SF_INFO written{};
        SNDFILE* wave = sf_open(workspace_->name("compiled/music.wav").c_str(), SFM_READ, &written);
        QVERIFY(wave != nullptr);
        sf_close(wave);
        QCOMPARE(written.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        QCOMPARE(written.frames, sf_count_t{44100});
        QCOMPARE(written.samplerate, 22050);
        tovrin::editor::VersionHistory history(TForm2::versionHistoryFolder());
        QCOMPARE(history.versions().size(), std::size_t{1});
        QCOMPARE(QByteArray::fromStdString(history.read(history.versions().front())), oldMusic);
    }

    // The quiz's pages from the quiz menu: a page opened into the text as one undoable step and
    // saved into its own file, page 1 written over by Save project and brought back from the
    // version history, and pages removed and added.
    void quizPagesFromTheMenu() {
        QVERIFY(QDir(QString::fromStdString(TForm2::versionHistoryFolder())).removeRecursively());
        workspace_->makeDir("compiled");
        workspace_->write("compiled/source.nvk", cp1251("Name\r\nПервая\r\n"));
        workspace_->write("compiled/source2.nvk", cp1251("Name\r\nВторая\r\n"));
        Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        auto* view = namedChild<QPlainTextEdit>(Form2, "ScriptEditor");
        const QString templateText = view->toPlainText();
        namedChild<QAction>(Form2, "quizPagesItem")->trigger();
        auto* window = Form2->findChild<QWidget*>(QStringLiteral("quizPagesWindow"));
        QVERIFY(window != nullptr && window->isVisible());
        auto* pages = namedChild<QListWidget>(window, "quizPages");
        QCOMPARE(itemTexts(pages), QStringList({"1. Первая — в редакторе", "2. Вторая"}));

        pages->setCurrentRow(1);
        namedChild<QPushButton>(window, "openPage")->click();
        QCOMPARE(view->toPlainText(), QString("Name\nВторая\n"));
        QCOMPARE(itemTexts(pages), QStringList({"1. Первая", "2. Вторая — в редакторе"}));
        view->undo();
        QCOMPARE(view->toPlainText(), templateText);
        view->redo();
        view->moveCursor(QTextCursor::End);
        view->insertPlainText(QStringLiteral("Конец"));
        namedChild<QAction>(Form2, "savePageItem")->trigger();
        QCOMPARE(workspace_->read("compiled/source2.nvk"), cp1251("Name\r\nВторая\r\nКонец"));

        // Save project, its dialog cancelled, writes page 2's text over page 1.
        ModalBoxAnswerer answerer(Qt::Key_Escape);
        namedChild<QAction>(Form2, "N3")->trigger();
        QCOMPARE(workspace_->read("compiled/source.nvk"), cp1251("Name\r\nВторая\r\nКонец"));
        // The pages window follows what the quiz announces, Save project's page 1 too.
        QCOMPARE(itemTexts(pages), QStringList({"1. Вторая", "2. Вторая — в редакторе"}));
        answerer.setKey(Qt::Key_Return);
        namedChild<QAction>(Form2, "restoreVersionItem")->trigger();
        QCOMPARE(answerer.boxes().size(), 2);
        QCOMPARE(answerer.boxes().last().title, QString("Восстановить прежнюю версию"));
        QCOMPARE(view->toPlainText(), QString("Name\nПервая\n"));
        QCOMPARE(itemTexts(pages), QStringList({"1. Вторая — в редакторе", "2. Вторая"}));
        namedChild<QAction>(Form2, "savePageItem")->trigger();
        QCOMPARE(workspace_->read("compiled/source.nvk"), cp1251("Name\r\nПервая\r\n"));

        pages->setCurrentRow(1);
        namedChild<QPushButton>(window, "removePage")->click();
        QCOMPARE(answerer.boxes().size(), 3);
        QCOMPARE(itemTexts(pages), QStringList({"1. Первая — в редакторе"}));
        namedChild<QPushButton>(window, "addPage")->click();
        QCOMPARE(itemTexts(pages), QStringList({"1. Первая", "2. TovrinEngine — в редакторе"}));
        QCOMPARE(view->toPlainText(), templateText);
        QCOMPARE(workspace_->read("compiled/source2.nvk"), templateBytes());

        // A page moves only where a page stands: page 1 not up, the last not down.
        auto* up = namedChild<QPushButton>(window, "movePageUp");
        auto* down = namedChild<QPushButton>(window, "movePageDown");
        pages->setCurrentRow(0);
        QVERIFY(!up->isEnabled() && down->isEnabled());
        pages->setCurrentRow(1);
        QVERIFY(up->isEnabled() && !down->isEnabled());
    }

    // A new quiz named in a box: its own folder, holding the template as page 1, and the pages
    // window shows it.
    void newQuizFromTheMenu() {
        Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        ModalBoxAnswerer answerer;
        answerer.setInspector([](QWidget* box) {
            if (auto* name = box->findChild<QLineEdit*>()) {
                name->setText(QStringLiteral("Планеты"));
            }
        });
        namedChild<QAction>(Form2, "newQuizItem")->trigger();
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(answerer.boxes().first().title, QString("Новая викторина"));
        QCOMPARE(workspace_->read("Планеты/source.nvk"), templateBytes());
        auto* window = Form2->findChild<QWidget*>(QStringLiteral("quizPagesWindow"));
        QVERIFY(window != nullptr && window->isVisible());
        QCOMPARE(itemTexts(namedChild<QListWidget>(window, "quizPages")),
                 QStringList({"1. TovrinEngine — в редакторе"}));
        QCOMPARE(namedChild<QLabel>(window, "quizFolder")->text(),
                 "Папка викторины: " + workspace_->path("Планеты"));
    }

    void russianTypedIsSavedAsWindows1251() {
        workspace_->makeDir("compiled");
        Form2->show();
        Form2->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        QTest::mouseClick(namedChild<QPushButton>(Form2, "clear"), Qt::LeftButton);
        QCOMPARE(namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->toPlainText(), QString());
        QCOMPARE(bytes(Form2->document().Text()), QByteArray(""));

        namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->setFocus();
        typeText(namedChild<QPlainTextEdit>(Form2, "ScriptEditor"), QString("Привет, мир! Ёж №5"));
        QTest::keyClick(namedChild<QPlainTextEdit>(Form2, "ScriptEditor"), Qt::Key_Return);
        // A character without a Windows-1251 byte becomes "?", in the view as well.
        typeText(namedChild<QPlainTextEdit>(Form2, "ScriptEditor"), QString("€ 中"));
        namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->insertPlainText(QString::fromUtf8("😀."));
        const QByteArray expected = cp1251("Привет, мир! Ёж №5\r\n€ ??.");
        QCOMPARE(bytes(Form2->document().Text()), expected);
        QCOMPARE(namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->toPlainText(),
                 QString("Привет, мир! Ёж №5\n€ ??."));
        QCOMPARE(bytes(Form2->document().LineAt(1)), cp1251("€ ??."));

        // Save project with the dialog cancelled writes "source" and "compiled\source.nvk".
        ModalBoxAnswerer answerer(Qt::Key_Escape);
        namedChild<QAction>(Form2, "N3")->trigger();
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(workspace_->read("source"), expected);
        QCOMPARE(workspace_->read("compiled/source.nvk"), expected);
        QCOMPARE(expected.at(0), '\xCF');
    }

    void commandsChangeTheView() {
        workspace_->makeDir("projects");
        workspace_->write("projects/tutorial.nvk", cp1251("Справка\nпо языку\r\n"));
        namedChild<QAction>(Form2, "N6")->trigger();
        QCOMPARE(namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->toPlainText(),
                 QString("Справка\nпо языку\n"));
        namedChild<QPushButton>(Form2, "clear")->click();
        QCOMPARE(namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->toPlainText(), QString());
        QCOMPARE(Form2->document().LineCount(), std::size_t{0});
    }

    void menuCommandsReachTheUser_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("compile") << "N9" << int(ModalBoxAnswerer::Kind::Message)
                                 << "Проект успешно скомпилирован! Ищите в папке \"compiled\"";
        QTest::newRow("author") << "N8" << int(ModalBoxAnswerer::Kind::Message)
                                << QString::fromStdString(tovrin::cp1251::toUtf8(
                                       creditsText(builtInDeveloperDetails())));
        QTest::newRow("language reference, missing")
            << "N6" << int(ModalBoxAnswerer::Kind::Error)
            << "Cannot open file \"%1/projects/tutorial.nvk\". %2.";
    }
    void menuCommandsReachTheUser() {
        QFETCH(QString, item);
        QFETCH(int, kind);
        QFETCH(QString, text);
        Form2->show();
        ModalBoxAnswerer answerer;
        Form2->findChild<QAction*>(item)->trigger();
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(int(answerer.boxes()[0].kind), kind);
        QCOMPARE(answerer.boxes()[0].title, QString("Tovrin Engine"));
        const QString missing = QString::fromStdString(tovrin::systemErrorText(ENOENT));
        QCOMPARE(answerer.boxes()[0].text,
                 text.contains("%1") ? text.arg(workspace_->path(), missing) : text);
        if (item == "N9") {
            QVERIFY(QFileInfo(workspace_->path("TovrinEngine")).isDir());
        }
        // The window stays usable after the box.
        QVERIFY(Form2->isVisible());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // A file named on the command line opens once the editor window shows, as Open project
    // would; a failure is reported over the shown window and the template stays.
    void fileFromTheCommandLineOpensOnceShown_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("errnum");
        QTest::newRow("full path") << "%1/quizzes/quiz.nvk"
                                   << "" << 0;
        QTest::newRow("relative name") << "quizzes/quiz.nvk"
                                       << "" << 0;
        QTest::newRow("missing") << "%1/gone.nvk"
                                 << "Cannot open file \"%1/gone.nvk\". %2." << ENOENT;
        QTest::newRow("folder") << "%1/quizzes"
                                << "Cannot open file \"%1/quizzes\". %2." << EISDIR;
        QTest::newRow("backslash")
            << "%1/a\\quiz.nvk"
            << "Путь «%1/a\\quiz.nvk» нельзя использовать: знак «\\» в нём читается как "
               "разделитель папок."
            << 0;
    }
    void fileFromTheCommandLineOpensOnceShown() {
        QFETCH(QString, given);
        QFETCH(QString, failure);
        QFETCH(int, errnum);
        workspace_->makeDir("quizzes");
        workspace_->write("quizzes/quiz.nvk", "Quiz\r\nFirst\r\n");
        const QString fileName = given.contains("%1") ? given.arg(workspace_->path()) : given;
        Form2->openWhenShown(fileName.toStdString());
        QCoreApplication::processEvents();
        QCOMPARE(bytes(Form2->document().Text()), templateBytes());

        ModalBoxAnswerer answerer;
        bool shownUnderTheBox = false;
        answerer.setInspector([&](QWidget*) { shownUnderTheBox = Form2->isVisible(); });
        Form2->show();
        if (failure.isEmpty()) {
            QTRY_COMPARE(bytes(Form2->document().Text()), QByteArray("Quiz\r\nFirst\r\n"));
            QCOMPARE(namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->toPlainText(),
                     QString("Quiz\nFirst\n"));
            QCOMPARE(Form2->commands().OpenDialog1().fileName, fileName.toStdString());
            QVERIFY(answerer.boxes().isEmpty());
        } else {
            QTRY_COMPARE(answerer.boxes().size(), 1);
            QCOMPARE(int(answerer.boxes()[0].kind), int(ModalBoxAnswerer::Kind::Error));
            QCOMPARE(answerer.boxes()[0].text,
                     failure.arg(workspace_->path(),
                                 QString::fromStdString(tovrin::systemErrorText(errnum))));
            QVERIFY(shownUnderTheBox);
            QCOMPARE(bytes(Form2->document().Text()), templateBytes());
        }
        // Only the first show opens it.
        Form2->hide();
        Form2->document().ClearText();
        Form2->show();
        QCoreApplication::processEvents();
        QCOMPARE(Form2->document().LineCount(), std::size_t{0});
    }

    void openDialog() {
        workspace_->makeDir("quizzes");
        workspace_->write("quizzes/quiz.nvk", "Quiz\r\nFirst\r\n");
        Form2->show();
        ModalBoxAnswerer answerer(Qt::Key_Escape);
        QFileDialog* seen = nullptr;
        std::function<void(QFileDialog*)> look;
        answerer.setInspector([&](QWidget* box) {
            seen = qobject_cast<QFileDialog*>(box);
            if (seen != nullptr && look) {
                look(seen);
            }
        });

        // The first run: the root folder, the pattern in the name field.
        look = [&](QFileDialog* dialog) {
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
            QVERIFY(!dialog->windowTitle().isEmpty());
            QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
            QCOMPARE(dialog->nameFilters(), QStringList("Tovrin Engine Projects format (*.nvk)"));
            QCOMPARE(dialog->directory().absolutePath(), QString("/"));
            QCOMPARE(nameField(dialog)->text(), QString("*.nvk"));
            QCOMPARE(dialog->defaultSuffix(), QString("nvk"));
            QVERIFY(dialog->isSizeGripEnabled());
            QVERIFY(qAbs(dialog->frameGeometry().center().x() -
                         dialog->screen()->geometry().center().x()) <= 1);
            // A pattern is not a choice: the dialog stays open.
            QTest::keyClick(nameField(dialog), Qt::Key_Return);
            QVERIFY(dialog->isVisible());
        };
        namedChild<QAction>(Form2, "N4")->trigger();
        QVERIFY(seen != nullptr);
        QCOMPARE(bytes(Form2->document().Text()), templateBytes());
        QCOMPARE(QDir::currentPath(), workspace_->path());

        // A name typed without its extension gets ".nvk"; the working directory stays.
        answerer.setKey(Qt::Key_Return);
        look = [&](QFileDialog* dialog) {
            nameField(dialog)->setText(workspace_->path("quizzes/quiz"));
        };
        namedChild<QAction>(Form2, "N4")->trigger();
        QCOMPARE(bytes(Form2->document().Text()), QByteArray("Quiz\r\nFirst\r\n"));
        QCOMPARE(namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->toPlainText(),
                 QString("Quiz\nFirst\n"));
        QCOMPARE(QDir::currentPath(), workspace_->path());

        // The next run starts at the remembered file.
        answerer.setKey(Qt::Key_Escape);
        look = [&](QFileDialog* dialog) {
            QCOMPARE(dialog->directory().absolutePath(), workspace_->path("quizzes"));
            QCOMPARE(nameField(dialog)->text(), QString("quiz.nvk"));
        };
        namedChild<QAction>(Form2, "N4")->trigger();
        QCOMPARE(answerer.boxes().size(), 3);
        QCOMPARE(bytes(Form2->commands().OpenDialog1().fileName),
                 bytes(workspace_->name("quizzes/quiz.nvk")));
    }

    // Clear, Open project and the language reference replace the text without a question, and
    // each is one more step of the undo history; the template itself is where it starts.
    void commandsThatReplaceTheTextAreOneUndoableStep_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("replaced");
        QTest::addColumn<int>("boxes");  // the open dialog; never a question
        QTest::newRow("Clear") << "clear" << QByteArray() << 0;
        QTest::newRow("Open project") << "open" << QByteArray("Quiz\r\n") << 1;
        QTest::newRow("language reference") << "reference" << QByteArray("Reference\r\n") << 0;
    }
    void commandsThatReplaceTheTextAreOneUndoableStep() {
        QFETCH(QString, command);
        QFETCH(QByteArray, replaced);
        QFETCH(int, boxes);
        workspace_->write("quiz.nvk", "Quiz\r\n");
        workspace_->makeDir("projects");
        workspace_->write("projects/tutorial.nvk", "Reference\r\n");
        Form2->show();
        QPlainTextEdit* view = namedChild<QPlainTextEdit>(Form2, "ScriptEditor");
        auto text = [] { return bytes(Form2->document().Text()); };

        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(), templateBytes());
        typeText(view, "abc");
        const QByteArray before = text();
        QCOMPARE(before, "abc" + templateBytes());

        ModalBoxAnswerer answerer(Qt::Key_Return);
        answerer.setInspector([&](QWidget* box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
                nameField(dialog)->setText(workspace_->path("quiz.nvk"));
            }
        });
        if (command == "clear") {
            QTest::mouseClick(namedChild<QPushButton>(Form2, "clear"), Qt::LeftButton);
        } else {
            (command == "open" ? namedChild<QAction>(Form2, "N4")
                               : namedChild<QAction>(Form2, "N6"))
                ->trigger();
        }
        QCOMPARE(answerer.boxes().size(), boxes);
        QCOMPARE(text(), replaced);

        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(), before);
        QCOMPARE(cp1251(view->toPlainText().replace("\n", "\r\n")), before);
        // The history before the command is kept: what was typed goes next, and comes back.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(), templateBytes());
        QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(text(), before);
        QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(text(), replaced);
        // Typed on the replaced text, and undone back to it.
        typeText(view, "z");
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(), replaced);
    }

    // Qt's file dialog keeps a history and the last folder in Qt's settings file; the editor
    // keeps no settings, so the dialog neither reads nor writes it.
    void fileDialogsKeepNoSettings() {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QVERIFY(QDir().mkpath(folder));
        const QString settings = folder + "/QtProject.conf";
        const QByteArray stored = "[FileDialog]\nhistory=file:///\nlastVisited=file:///\n";
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(stored) == stored.size());
        file.close();
        workspace_->write("quiz.nvk", "Quiz\r\n");

        Form2->show();
        ModalBoxAnswerer answerer(Qt::Key_Return);
        answerer.setInspector([&](QWidget* box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
                nameField(dialog)->setText(workspace_->path("quiz.nvk"));
            }
        });
        namedChild<QAction>(Form2, "N4")->trigger();
        QCOMPARE(answerer.boxes().size(), 1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList("QtProject.conf"));
        QVERIFY(QFile::remove(settings));
    }

    void openDialogWithABadChoice_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("error");  // empty: nothing is reported
        QTest::addColumn<int>("errnum");
        QTest::newRow("a missing file")
            << "missing.nvk" << false << "Cannot open file \"%1/missing.nvk\". %2." << ENOENT;
        // Longer than the dialog's 259 characters: the dialog fails, as if cancelled.
        QTest::newRow("a path too long")
            << QString("d").repeated(120) + "/" + QString("e").repeated(120) + "/quiz.nvk" << true
            << "" << 0;
        QTest::newRow("a missing file Windows-1251 cannot name")
            << QString::fromUtf8("café.nvk") << false
            << QString::fromUtf8("Cannot open file \"%1/café.nvk\". %2.") << ENOENT;
    }
    void openDialogWithABadChoice() {
        QFETCH(QString, typed);
        QFETCH(bool, present);
        QFETCH(QString, error);
        QFETCH(int, errnum);
        if (present) {
            workspace_->makeDir(QFileInfo(typed).path());
            workspace_->write(typed, "Quiz\r\n");
        }
        Form2->show();
        ModalBoxAnswerer answerer;
        answerer.setInspector([&](QWidget* box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
                nameField(dialog)->setText(workspace_->path(typed));
            }
        });
        namedChild<QAction>(Form2, "N4")->trigger();

        QCOMPARE(bytes(Form2->document().Text()), templateBytes());
        QCOMPARE(QDir::currentPath(), workspace_->path());
        if (error.isEmpty()) {
            QCOMPARE(answerer.boxes().size(), 1);
            QCOMPARE(bytes(Form2->commands().OpenDialog1().fileName), QByteArray("*.nvk"));
        } else {
            const QString reason = QString::fromStdString(tovrin::systemErrorText(errnum));
            QCOMPARE(answerer.boxes().size(), 2);
            QCOMPARE(answerer.boxes()[1].kind, ModalBoxAnswerer::Kind::Error);
            QCOMPARE(answerer.boxes()[1].text, error.arg(workspace_->path(), reason));
        }
    }

    void openDialogRemembersAMissingFile() {
        Form2->show();
        ModalBoxAnswerer answerer;
        answerer.setInspector([&](QWidget* box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
                nameField(dialog)->setText(workspace_->path("missing.nvk"));
            }
        });
        namedChild<QAction>(Form2, "N4")->trigger();
        // The dialog was confirmed, so it remembers the typed path although the load failed.
        QCOMPARE(bytes(Form2->commands().OpenDialog1().fileName),
                 bytes(workspace_->name("missing.nvk")));
    }

    // A path Windows-1251 has no bytes for is still the file it names: opened, saved and
    // remembered as it stands.
    void dialogsTakeNamesWindows1251CannotHold() {
        const QString opened = QString::fromUtf8("café 中.nvk");
        const QString saved = QString::fromUtf8("café 2.nvk");
        workspace_->makeDir("compiled");
        workspace_->write(opened, "Quiz\r\n");
        Form2->show();
        ModalBoxAnswerer answerer;
        QString typed = opened;
        answerer.setInspector([&](QWidget* box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
                nameField(dialog)->setText(workspace_->path(typed));
            }
        });
        namedChild<QAction>(Form2, "N4")->trigger();
        QCOMPARE(bytes(Form2->document().Text()), QByteArray("Quiz\r\n"));
        typed = saved;
        namedChild<QAction>(Form2, "N3")->trigger();

        QCOMPARE(answerer.boxes().size(), 2);
        for (const QString& file : {saved, QString("source"), QString("compiled/source.nvk")}) {
            QCOMPARE(workspace_->read(file), QByteArray("Quiz\r\n"));
        }
        QCOMPARE(bytes(Form2->commands().OpenDialog1().fileName), bytes(workspace_->name(opened)));
        QCOMPARE(bytes(Form2->commands().SaveDialog1().fileName), bytes(workspace_->name(saved)));
    }

    // The program's names read "\" as a separator, so a path holding one would be another file:
    // the dialog warns and stays open for another name, and nothing is remembered.
    void dialogsRefuseABackslash_data() {
        QTest::addColumn<bool>("saving");
        QTest::newRow("open dialog") << false;
        QTest::newRow("save dialog") << true;
    }
    void dialogsRefuseABackslash() {
        QFETCH(bool, saving);
        workspace_->makeDir("compiled");
        workspace_->makeDir("a");
        workspace_->write("a/b.nvk", "Another quiz\r\n");
        Form2->show();
        ModalBoxAnswerer answerer;
        int dialogRuns = 0;
        answerer.setInspector([&](QWidget* box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
                if (++dialogRuns == 1) {
                    nameField(dialog)->setText(workspace_->path("a\\b.nvk"));
                } else {
                    answerer.setKey(Qt::Key_Escape);
                }
            }
        });
        (saving ? namedChild<QAction>(Form2, "N3") : namedChild<QAction>(Form2, "N4"))->trigger();

        QCOMPARE(dialogRuns, 2);
        QCOMPARE(answerer.boxes().size(), 3);
        QCOMPARE(answerer.boxes()[1].text,
                 QString::fromUtf8("Путь «%1» нельзя использовать: знак «\\» в нём читается как "
                                   "разделитель папок.")
                     .arg(workspace_->path("a\\b.nvk")));
        QCOMPARE(bytes(Form2->commands().OpenDialog1().fileName), QByteArray("*.nvk"));
        QCOMPARE(bytes(Form2->commands().SaveDialog1().fileName), QByteArray("*.nvk"));
        QCOMPARE(workspace_->read("a/b.nvk"), QByteArray("Another quiz\r\n"));
        QCOMPARE(QDir(workspace_->path("a")).entryList(QDir::Files), QStringList("b.nvk"));
        QCOMPARE(workspace_->exists("a\\b.nvk"), false);
        QCOMPARE(bytes(Form2->document().Text()), templateBytes());
        // A cancelled save still writes the fixed files.
        QCOMPARE(workspace_->exists("source"), saving);
    }

    void saveDialog() {
        workspace_->makeDir("quizzes");
        workspace_->makeDir("compiled");
        workspace_->write("quizzes/quiz.nvk", "an older quiz\r\n");
        Form2->show();
        ModalBoxAnswerer answerer;
        answerer.setInspector([&](QWidget* box) {
            auto* dialog = qobject_cast<QFileDialog*>(box);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            QCOMPARE(dialog->nameFilters(), QStringList("Tovrin Engine Projects Format (*.nvk)"));
            QCOMPARE(dialog->directory().absolutePath(), QString("/"));
            QCOMPARE(nameField(dialog)->text(), QString("*.nvk"));
            QCOMPARE(dialog->defaultSuffix(), QString("nvk"));
            // An existing file is replaced without a question.
            nameField(dialog)->setText(workspace_->path("quizzes/quiz"));
        });
        namedChild<QAction>(Form2, "N3")->trigger();

        // One dialog and no other box; the fixed files land in the folder the editor was started
        // in, wherever the chosen one is.
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(workspace_->read("quizzes/quiz.nvk"), templateBytes());
        QCOMPARE(workspace_->read("source"), templateBytes());
        QCOMPARE(workspace_->read("compiled/source.nvk"), templateBytes());
        QVERIFY(!workspace_->exists("quizzes/source"));

        // Saved into compiled/ itself, as a second page: still no other box, and the language
        // reference is still found in projects/.
        workspace_->makeDir("projects");
        workspace_->write("projects/tutorial.nvk", "Reference\r\n");
        answerer.setInspector([&](QWidget* box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
                // Typed into the focused name field, so that Return confirms it and not the
                // remembered file the dialog selected.
                QApplication::setActiveWindow(dialog);
                nameField(dialog)->setFocus();
                nameField(dialog)->setText(workspace_->path("compiled/source2.nvk"));
            }
        });
        namedChild<QAction>(Form2, "N3")->trigger();
        QCOMPARE(answerer.boxes().size(), 2);
        QCOMPARE(workspace_->read("compiled/source2.nvk"), templateBytes());
        QVERIFY(!workspace_->exists("compiled/source"));
        namedChild<QAction>(Form2, "N6")->trigger();
        QCOMPARE(answerer.boxes().size(), 2);
        QCOMPARE(bytes(Form2->document().Text()), QByteArray("Reference\r\n"));
    }

    void splashGivesWayToTheEditor() {
        // The splash timer runs from the splash window's creation, so the switch comes no sooner
        // than what is left of its period now, less the 5% by which a coarse timer may fire early.
        auto* timer = Form1->findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer != nullptr);
        const int earliestSwitch = timer->remainingTime() - timer->interval() / 20;
        QElapsedTimer sinceCreation;
        sinceCreation.start();

        bool splashFirst = false;
        qint64 switchedAfter = -1;
        bool splashHiddenAtSwitch = false;
        bool stayedMinimised = false;
        bool splashStayedHidden = false;
        QTimer::singleShot(0, [&] { splashFirst = Form1->isVisible() && !Form2->isVisible(); });
        QTimer poll;
        poll.callOnTimeout([&] {
            if (switchedAfter >= 0 || !Form2->isVisible()) {
                return;
            }
            switchedAfter = sinceCreation.elapsed();
            splashHiddenAtSwitch = !Form1->isVisible();
            // Later ticks leave a minimised editor window minimised.
            Form2->showMinimized();
            QTimer::singleShot(2500, [&] {
                stayedMinimised = Form2->isMinimized() && Form2->isVisible();
                splashStayedHidden = !Form1->isVisible();
                namedChild<QAction>(Form2, "N2")->trigger();
            });
        });
        poll.start(10);
        app_->RunEventLoop();

        QVERIFY(splashFirst);
        QVERIFY2(switchedAfter >= earliestSwitch,
                 qPrintable(QStringLiteral("%1 < %2").arg(switchedAfter).arg(earliestSwitch)));
        QVERIFY(splashHiddenAtSwitch);
        QVERIFY(stayedMinimised);
        QVERIFY(splashStayedHidden);
        QVERIFY(app_->endRequested());
    }

    void laterTicksChangeNothing() {
        Form1->show();
        Form1->Timer1Timer();
        QVERIFY(!Form1->isVisible());
        QVERIFY(Form2->isVisible());
        Form2->hide();
        Form1->show();
        // Only a hidden editor window is shown; a visible splash is hidden on any tick.
        Form2->showMinimized();
        Form1->Timer1Timer();
        QVERIFY(!Form1->isVisible());
        QVERIFY(Form2->isMinimized());
    }

    void theProgramEnds_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Exit") << "exit";
        QTest::newRow("the editor's close button") << "close";
        QTest::newRow("the splash closed before the first tick") << "splash";
    }
    void theProgramEnds() {
        QFETCH(QString, how);
        ModalBoxAnswerer answerer;
        bool editorEverShown = false;
        QTimer::singleShot(0, [&] {
            if (how == "splash") {
                Form1->close();
                return;
            }
            Form1->Timer1Timer();
            editorEverShown = Form2->isVisible();
            namedChild<QPlainTextEdit>(Form2, "ScriptEditor")->insertPlainText("unsaved");
            if (how == "exit") {
                namedChild<QAction>(Form2, "N2")->trigger();
            } else {
                Form2->close();
            }
        });
        QTimer later;
        later.setSingleShot(true);
        later.callOnTimeout([&] { Form2->setWindowTitle("still running"); });
        later.start(1500);
        app_->RunEventLoop();

        QVERIFY(app_->endRequested());
        QCOMPARE(Form2->windowTitle(), QString("Tovrin Engine"));
        QVERIFY(!Form2->isVisible());
        QCOMPARE(editorEverShown, how != "splash");
        // Nothing asks about the unsaved text.
        QVERIFY(answerer.boxes().isEmpty());
    }

private:
    // The sample quiz in the workspace's "compiled", where the editor's commands find it.
    bool copySampleQuiz() {
        workspace_->makeDir("compiled");
        for (const QFileInfo& file :
             QDir(QStringLiteral(TOVRIN_SAMPLE_QUIZ)).entryInfoList(QDir::Files)) {
            if (!QFile::copy(file.filePath(), workspace_->path("compiled/" + file.fileName()))) {
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<Workspace> workspace_;
    std::unique_ptr<Application> app_;
};

int main(int argc, char** argv) {
    TestEditorWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_editor_windows.moc"
