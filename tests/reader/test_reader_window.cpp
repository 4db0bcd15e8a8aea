// SPDX-License-Identifier: GPL-2.0-or-later
// The real reader window, offscreen: its controls, menu and themes, and the page flow reaching
// the boxes through real clicks, over real page files.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "application.h"
#include "cp1251.h"
#include "info_label.h"
#include "modal_box_answerer.h"
#include "reader_window.h"
#include "wave_fixture.h"

using tovrin::Application;
using tovrin::reader::Form1;
using tovrin::reader::TForm1;
using tovrin::test::ModalBoxAnswerer;

namespace {

// The title init gives the application. Every message box must carry it, and the window shows it
// as its caption while no page has been loaded.
const QString kTitle = QStringLiteral("Tovrin Engine Reader");
// A Cyrillic file name: init saves the picture under it, and slot 16 of the test pages names it in
// Windows-1251.
const QString kPicture = QStringLiteral("картинка.bmp");

// Writes a page file of Windows-1251 lines joined by CR LF.
void writePage(const QString& name, const QStringList& lines) {
    // The name is relative, so the file lands in the temporary directory init made current. The
    // file closes when the function returns, so its bytes are on disk before a window reads them.
    // A failing QVERIFY leaves only this helper: the test is marked failed, but its caller goes
    // on.
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The last line gets its CR LF here, since join puts one only between lines. The source view's
    // expected text therefore ends in a newline too.
    const std::string bytes = tovrin::cp1251::fromUtf8(lines.join("\r\n").toStdString() + "\r\n");
    QCOMPARE(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// Writes the bytes exactly as given, with no conversion and no added line ending, for pages that
// writePage could not produce.
void writeBytes(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// A Russian page: slot k reads "<word> k", but for slot 16, which names the test's picture, in
// Russian too: the page's Windows-1251 name finds the file's UTF-8 one.
QStringList russianPage(const QString& word) {
    // The line number is the slot number. The tests read slot 1 as the caption, 2 as the start
    // message, 3 to 6 as the texts of A to D, 11 to 14 as their answers, 15 as the author text, 16
    // as the picture and 17 as the info text. russianPage("p")[12] is "p 12", which a click on B
    // shows.
    QStringList lines;
    for (int slot = 0; slot < 18; ++slot) {
        lines << QString("%1 %2").arg(word).arg(slot);
    }
    lines[16] = kPicture;
    return lines;
}

// The point is in the widget's own coordinates. grab() renders the widget with its children, so a
// point of the client area shows whichever control lies on top there.
QColor pixelAt(QWidget* widget, QPoint point) {
    return widget->grab().toImage().pixelColor(point);
}

}  // namespace

// Each test gets its own application, box answerer and directory from init. It writes its page
// files first, then calls createWindow, which loads source.nvk, and showWindow if it needs focus,
// clicks or a visible window.
class TestReaderWindow : public QObject {
    Q_OBJECT

private slots:
    // The order matters: the application must exist before any widget, the answerer before
    // createWindow opens the first modal box, and the directory must be current before files are
    // written under relative names.
    void init() {
        app_ = std::make_unique<Application>("test_reader_window");
        app_->setTitle(kTitle.toStdString());
        answerer_ = std::make_unique<ModalBoxAnswerer>();
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // Kept so that cleanup can leave the temporary directory before deleting it.
        previousDirectory_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_->path()));
        // The start-up load opens the music before the picture and the info text.
        tovrin::test::writeToneWave("music.wav", 300);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(kPicture));
    }
    // Takes the fixture down before the next init builds another. Form1 is a global that outlives
    // the application, so it is cleared by hand; the start message test relies on it being null or
    // valid. The directory goes last, once it is no longer the current one.
    void cleanup() {
        answerer_.reset();
        app_.reset();
        Form1 = nullptr;
        QDir::setCurrent(previousDirectory_);
        dir_.reset();
    }

    void windowFrameMenuAndStacking() {
        createWindow();
        showWindow();
        QCOMPARE(Form1->pos(), QPoint(196, 249));
        // The menu bar's height depends on style and font, so the expected geometry is worked out
        // from it and not fixed.
        const int menuHeight = Form1->findChild<QMenuBar*>("MainMenu1")->height();
        QVERIFY(menuHeight > 0);
        QCOMPARE(clientArea()->geometry(), QRect(0, menuHeight, 854, 592));
        QCOMPARE(Form1->size(), QSize(854, menuHeight + 592));
        // The designed size is the least; the window may grow, so that it can be maximised.
        QCOMPARE(Form1->minimumSize(), Form1->size());
        // QWIDGETSIZE_MAX is Qt's value for a widget without an upper limit.
        QCOMPARE(Form1->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

        // Creation order is stacking order: info lies above the source view and the page
        // buttons, and the source view above obl.
        QStringList stacking;
        // Qt keeps sibling widgets in children() from bottom to top, and raise() or lower() moves
        // them within it, so the list is the stacking order. A child that is not a widget would be
        // listed too and fail the comparison.
        for (QObject* child : clientArea()->children()) {
            stacking << child->objectName();
        }
        QCOMPARE(stacking,
                 (QStringList{"obl", "ReaderScript", "A", "B", "C", "D", "next", "Button1",
                              "Button2", "Button3", "Button4", "Button5", "MediaPlayer1", "info"}));

        QStringList menu;
        // Flattens the menu into lines: a top entry by its text alone, its items indented with
        // object name and text, as in "  N3 Выход". Names, texts and order are thus all checked in
        // one comparison.
        for (QAction* top : Form1->findChild<QMenuBar*>("MainMenu1")->actions()) {
            menu << top->text();
            for (QAction* item : top->menu()->actions()) {
                menu << "  " + item->objectName() + " " + item->text();
            }
        }
        QCOMPARE(
            menu,
            (QStringList{
                QString::fromUtf8("Меню"), QString::fromUtf8("  N2 Просмотр исходного кода"),
                QString::fromUtf8("  N4 Автор приложения"), QString::fromUtf8("  N3 Выход"),
                QString::fromUtf8("Оформление"), QString::fromUtf8("  N6 Красная тема"),
                QString::fromUtf8("  N7 Синяя тема"), QString::fromUtf8("  N8 Стандартная тема"),
                QString::fromUtf8("  N9 Черная тема"), QString::fromUtf8("  N10 Белая тема")}));
    }

    void maximisedWindowKeepsEveryControlInPlace() {
        createWindow();
        showWindow();
        const QSize designed = Form1->size();
        Form1->setWindowState(Qt::WindowMaximized);
        // The offscreen screen is taller than the window: maximised, the client area grows.
        QTRY_VERIFY(clientArea()->height() > 592);
        // The client area must reach the window's lower edge, while the buttons checked next keep
        // their designed coordinates and do not stretch with it.
        QCOMPARE(clientArea()->geometry().bottom(), Form1->rect().bottom());
        QCOMPARE(button("A")->geometry(), QRect(16, 8, 833, 33));
        QCOMPARE(button("Button5")->geometry(), QRect(704, 328, 137, 25));
        Form1->setWindowState(Qt::WindowNoState);
        // The window state may change through later events, so the size is polled until it is the
        // designed one again.
        QTRY_COMPARE(Form1->size(), designed);
    }

    void tabOrderRunsAToDThenThePageButtons() {
        createWindow();
        showWindow();
        button("A")->setFocus();
        // focusWidget() is null unless the window is active, which showWindow sees to.
        QStringList visited{QApplication::focusWidget()->objectName()};
        // Each Tab goes to the widget that has the focus at that moment. Ten steps reach
        // MediaPlayer1 and the eleventh must wrap round to A, which makes twelve names.
        for (int step = 0; step < 11; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, (QStringList{"A", "B", "C", "D", "next", "Button1", "Button2", "Button3",
                                       "Button4", "Button5", "MediaPlayer1", "A"}));
        // The disabled source view is first in the designed order but takes no focus.
        QWidget* afterSourceView = sourceView()->nextInFocusChain();
        // The focus chain holds every widget of the window, also those inside the source view such
        // as its viewport, so everything that is not a direct child of the client area is passed
        // over.
        while (afterSourceView->parentWidget() != clientArea()) {
            afterSourceView = afterSourceView->nextInFocusChain();
        }
        QCOMPARE(afterSourceView, button("A"));
    }

    // The focused button shows a mark in its text colour inside its edge, whether the focus came
    // by mouse or keyboard, on every theme; the player strip's focused button too.
    void focusMarkShowsOnEveryTheme_data() {
        QTest::addColumn<QString>("item");
        for (const char* item : {"N6", "N7", "N8", "N9", "N10"}) {
            QTest::newRow(item) << item;
        }
    }
    void focusMarkShowsOnEveryTheme() {
        QFETCH(QString, item);
        createWindow();
        showWindow();
        trigger(item);
        // Dark pixels in a column a few pixels inside the left edge, clear of the caption.
        auto markedAt = [](QWidget* control, int left, int right) {
            // The top and bottom four rows are left out so that the control's own edge does not
            // count as a mark. A button face of 0xF0F0F0 has a grey of 240, far above the limit of
            // 80.
            const QImage image = control->grab().toImage();
            for (int x = left; x <= right; ++x) {
                for (int y = 4; y < image.height() - 4; ++y) {
                    if (qGray(image.pixel(x, y)) < 80) {
                        return true;
                    }
                }
            }
            return false;
        };
        button("A")->setFocus(Qt::MouseFocusReason);
        QVERIFY(button("A")->hasFocus());
        QVERIFY(markedAt(button("A"), 2, 6));
        // B without focus must show nothing in the same columns; otherwise an edge or caption
        // pixel could pass for the mark.
        QVERIFY(!markedAt(button("B"), 2, 6));

        auto* player = Form1->findChild<QWidget*>("MediaPlayer1");
        player->setFocus(Qt::TabFocusReason);
        QVERIFY(player->hasFocus());
        QVERIFY(!markedAt(button("A"), 2, 6));
        QVERIFY(markedAt(player, 2, 5));
        // The mark belongs to one button of the strip, not to the whole strip, so Right must take
        // it away from the leftmost columns.
        QTest::keyClick(player, Qt::Key_Right);
        QVERIFY(!markedAt(player, 2, 5));
    }

    void themesSetTheWindowBackground_data() {
        // N8 needs no row: every row ends by choosing it and expecting the first colour back.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("Красная тема") << "N6" << QColor(128, 0, 0);
        QTest::newRow("Синяя тема") << "N7" << QColor(0, 255, 255);
        QTest::newRow("Черная тема") << "N9" << QColor(0, 0, 0);
        QTest::newRow("Белая тема") << "N10" << QColor(255, 255, 255);
    }
    void themesSetTheWindowBackground() {
        QFETCH(QString, item);
        QFETCH(QColor, colour);
        const QColor activeCaption(0x99, 0xB4, 0xD1);
        createWindow();
        showWindow();
        auto* info = Form1->findChild<tovrin::InfoLabel*>("info");
        // The strip of obl right of the default picture, which is drawn 287 pixels wide.
        const QPoint inObl(300, 300);
        // By its designed geometry obl starts at x 8 and is 297 wide, so it ends at 304; the
        // picture covers 8 to 294, which leaves x 300 to the background.
        QCOMPARE(pixelAt(clientArea(), inObl), activeCaption);
        // The label is a few pixels larger than its text, so its last pixel shows background and
        // no letter.
        QCOMPARE(pixelAt(info, QPoint(info->width() - 1, info->height() - 1)), activeCaption);
        // Read before the theme changes, to show that a theme recolours the window but leaves the
        // buttons alone.
        const QColor buttonFace = button("A")->palette().color(QPalette::Button);

        trigger(item);
        QCOMPARE(pixelAt(clientArea(), inObl), colour);
        QCOMPARE(pixelAt(info, QPoint(info->width() - 1, info->height() - 1)), colour);
        QCOMPARE(button("A")->palette().color(QPalette::Button), buttonFace);
        QCOMPARE(buttonFace, QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(sourceView()->palette().color(QPalette::Base), QColor(Qt::black));

        trigger("N8");
        QCOMPARE(pixelAt(clientArea(), inObl), activeCaption);
        QCOMPARE(pixelAt(info, QPoint(info->width() - 1, info->height() - 1)), activeCaption);
    }

    void infoSizesItselfToItsText_data() {
        QTest::addColumn<QString>("slot17");
        QTest::addColumn<QString>("shown");
        // A null slot17 means that no page file is written and the label keeps its designed text.
        // The last row's "" is empty but not null: a page is written, and its empty slot clears
        // the label.
        QTest::newRow("designed text") << QString() << QString::fromUtf8("Я люблю Товрин");
        QTest::newRow("long text runs past the window")
            << QString::fromUtf8("Очень длинная строка ").repeated(10)
            << QString::fromUtf8("Очень длинная строка ").repeated(10);
        // The label treats & as a shortcut mark: "&&" is shown as one ampersand and "&x" as "x".
        QTest::newRow("ampersands") << "Tom && Jerry &x"
                                    << "Tom & Jerry x";
        QTest::newRow("empty slot clears it") << ""
                                              << "";
    }
    void infoSizesItselfToItsText() {
        QFETCH(QString, slot17);
        QFETCH(QString, shown);
        if (!slot17.isNull()) {
            QStringList page = russianPage("p");
            page[17] = slot17;
            writePage("source.nvk", page);
        }
        createWindow();
        auto* info = Form1->findChild<tovrin::InfoLabel*>("info");
        // The position stays the same for every text, so a longer one grows to the right only.
        QCOMPARE(info->pos(), QPoint(312, 176));
        const QFontMetrics metrics(info->font());
        // The text's width, ampersands taken out, on one line, plus four thin borders.
        QCOMPARE(info->size(),
                 QSize(metrics.size(Qt::TextSingleLine, shown).width() + 4, metrics.height() + 4));
        QCOMPARE(info->font().pixelSize(), 15);
        QVERIFY(info->font().bold());
        // Only the long row gets here: 21 characters repeated 10 times make 210.
        if (shown.size() > 100) {
            QVERIFY(info->geometry().right() > clientArea()->width());
        }
    }

    void sourceViewIsHiddenUntilViewSource() {
        writePage("source.nvk", russianPage("один"));
        writePage("source2.nvk", russianPage("два"));
        createWindow();
        showWindow();
        QPlainTextEdit* view = sourceView();
        QVERIFY(!view->isVisible());
        QVERIFY(!view->isEnabled());
        QVERIFY(view->isReadOnly());
        QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Text and background in the menu-text colour; the disabled text stays readable.
        QCOMPARE(view->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
        QVERIFY(view->palette().color(QPalette::Disabled, QPalette::Text) != QColor(Qt::black));

        trigger("N2");
        QVERIFY(view->isVisible());
        // The view covers obl, and info lies over the view's top edge on the window colour.
        const QImage client = clientArea()->grab().toImage();
        QCOMPARE(client.pixelColor(100, 300), QColor(Qt::black));
        // info starts at (312, 176), so this point is one pixel in from its left edge and 19 down:
        // the label's background, not the black view.
        QCOMPARE(client.pixelColor(313, 195), QColor(0x99, 0xB4, 0xD1));
        // The view shows the whole page file, slot 0 included, with each CR LF as one newline.
        // After "next" it must follow to source2.nvk.
        QCOMPARE(view->toPlainText(), russianPage("один").join("\n") + "\n");
        QTest::mouseClick(button("next"), Qt::LeftButton);
        QCOMPARE(view->toPlainText(), russianPage("два").join("\n") + "\n");
    }

    void clicksShowTheCurrentPagesTexts_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("slot");
        QTest::newRow("A") << "A" << 11;
        QTest::newRow("B") << "B" << 12;
        QTest::newRow("C") << "C" << 13;
        QTest::newRow("D") << "D" << 14;
        QTest::newRow("Автор приложения") << "N4" << 15;
    }
    void clicksShowTheCurrentPagesTexts() {
        QFETCH(QString, control);
        QFETCH(int, slot);
        writePage("source.nvk", russianPage("Первая"));
        writePage("source2.nvk", russianPage("Вторая"));
        // Starts at the failing value, so that the check below also fails if no box was ever
        // inspected.
        bool windowVisibleAtStartMessage = true;
        answerer_->setInspector([&](QWidget*) {
            windowVisibleAtStartMessage = Form1 != nullptr && Form1->isVisible();
        });
        createWindow();
        // Only the start message may set the flag; the later boxes open over a visible window.
        answerer_->setInspector({});
        // The start message comes before the window, as decoded Russian text.
        QVERIFY(!windowVisibleAtStartMessage);
        QCOMPARE(Form1->windowTitle(), QString::fromUtf8("Первая 1"));
        QCOMPARE(button("A")->text(), QString::fromUtf8("Первая 3"));
        QCOMPARE(button("D")->text(), QString::fromUtf8("Первая 6"));
        showWindow();

        click(control);
        QTest::mouseClick(button("next"), Qt::LeftButton);
        QCOMPARE(Form1->windowTitle(), QString::fromUtf8("Вторая 1"));
        QCOMPARE(button("C")->text(), QString::fromUtf8("Вторая 5"));
        click(control);

        // The same control is used once on each page, and loading a page shows its slot 2 first.
        // For row A the boxes are "Первая 2", "Первая 11", "Вторая 2" and "Вторая 11".
        QCOMPARE(
            boxTexts(),
            (QStringList{QString::fromUtf8("Первая 2"), QString::fromUtf8("Первая %1").arg(slot),
                         QString::fromUtf8("Вторая 2"), QString::fromUtf8("Вторая %1").arg(slot)}));
        for (const auto& box : answerer_->boxes()) {
            // A page or picture that could not be loaded would have come up as an Error box.
            QCOMPARE(box.kind, ModalBoxAnswerer::Kind::Message);
            QCOMPARE(box.title, kTitle);
        }
    }

    void keysClickTheFocusedButton_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        // QPushButton clicks on Return by itself only when it is a default or auto-default button,
        // so this row asks for more than Space does.
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void keysClickTheFocusedButton() {
        QFETCH(int, key);
        writePage("source.nvk", russianPage("p"));
        createWindow();
        showWindow();
        button("B")->setFocus();
        QTest::keyClick(button("B"), Qt::Key(key));
        QCOMPARE(boxTexts(), (QStringList{"p 2", "p 12"}));
    }

    void withoutSourceNvkTheWindowKeepsItsDesignedValues() {
        createWindow();
        // init writes no page, so loading stops at one error box and no start message follows.
        QCOMPARE(answerer_->boxes().size(), 1);
        QCOMPARE(answerer_->boxes()[0].kind, ModalBoxAnswerer::Kind::Error);
        // The file is opened by its bare name, but the message gives the full path.
        QCOMPARE(answerer_->boxes()[0].text, "Cannot open file \"" +
                                                 QDir::current().filePath("source.nvk") +
                                                 "\". No such file or directory.");
        QCOMPARE(Form1->windowTitle(), kTitle);
        QCOMPARE(
            button("A")->text() + button("B")->text() + button("C")->text() + button("D")->text(),
            QString("ABCD"));
        QCOMPARE(Form1->findChild<tovrin::InfoLabel*>("info")->text(),
                 QString::fromUtf8("Я люблю Товрин"));
        showWindow();

        QTest::mouseClick(button("A"), Qt::LeftButton);
        QCOMPARE(answerer_->boxes().size(), 2);
        QCOMPARE(answerer_->boxes()[1].kind, ModalBoxAnswerer::Kind::Message);
        // With no page loaded the answer slots are empty, yet the click still opens a box.
        QCOMPARE(answerer_->boxes()[1].text, QString());
        trigger("N2");
        QCOMPARE(sourceView()->toPlainText(), QString("ReaderScript\n"));
    }

    void badPageFilesLeaveTheWindowUsable_data() {
        QTest::addColumn<QByteArray>("bytes");  // nothing written when null
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("answerA");

        const QString unchanged = QString::fromUtf8("Первая 1");
        // A failed load changes nothing: caption and button texts stay those of the first page.
        QTest::newRow("missing") << QByteArray() << "source3.nvk" << unchanged
                                 << QString::fromUtf8("Первая 3");
        // QByteArray("") is empty but not null, so a file of no bytes is written. It loads without
        // an error, as a page whose slots are all empty.
        QTest::newRow("empty") << QByteArray("") << ""
                               << ""
                               << "";
        // The single line is slot 0, which leaves the caption and every later slot empty.
        QTest::newRow("one line") << QByteArray("x") << ""
                                  << ""
                                  << "";
        // The explicit length keeps the NUL, which would otherwise end the bytes. The second line
        // is the caption: 0x98 has no character in Windows-1251 and comes through as U+0098, while
        // 0x80 and 0x9A are Ђ and љ.
        QTest::newRow("binary garbage")
            << QByteArray("\x01\xFF\r\n\x98\x80\x9A\r\n\x00\x01", 10) << ""
            << QString(QChar(0x98)) + QString::fromUtf8("Ђљ") << "";
        // 0xC6 is Ж in Windows-1251. Of the 5000 in slot 1 the caption keeps the first 4096.
        QTest::newRow("5000 characters") << QByteArray("0\r\n") + QByteArray(5000, '\xC6') << ""
                                         << QString::fromUtf8("Ж").repeated(4096) << "";
    }
    void badPageFilesLeaveTheWindowUsable() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(QString, caption);
        QFETCH(QString, answerA);
        writePage("source.nvk", russianPage("Первая"));
        if (!bytes.isNull()) {
            writeBytes("source3.nvk", bytes);
        }
        createWindow();
        showWindow();
        const qsizetype boxesBefore = answerer_->boxes().size();

        QTest::mouseClick(button("Button1"), Qt::LeftButton);
        // Only the boxes opened by this click, without the first page's start message. There must
        // be exactly one: the error, or the new page's start message.
        const auto boxes = answerer_->boxes().mid(boxesBefore);
        QCOMPARE(boxes.size(), 1);
        if (!error.isEmpty()) {
            QCOMPARE(boxes[0].kind, ModalBoxAnswerer::Kind::Error);
            QVERIFY(boxes[0].text.contains(QDir::current().filePath(error)));
        } else {
            QCOMPARE(boxes[0].kind, ModalBoxAnswerer::Kind::Message);
        }
        QCOMPARE(Form1->windowTitle(), caption);
        QCOMPARE(button("A")->text(), answerA);
        // Still usable: the answer button answers.
        QTest::mouseClick(button("A"), Qt::LeftButton);
        // One box from Button1 and one from A, on top of those before.
        QCOMPARE(answerer_->boxes().size(), boxesBefore + 2);
        QCOMPARE(answerer_->boxes().last().kind, ModalBoxAnswerer::Kind::Message);
    }

    void closingTheWindowEndsTheProgramLikeExit_data() {
        QTest::addColumn<bool>("byCloseButton");
        QTest::newRow("close button") << true;
        QTest::newRow("Выход") << false;
    }
    void closingTheWindowEndsTheProgramLikeExit() {
        QFETCH(bool, byCloseButton);
        writePage("source.nvk", russianPage("p"));
        createWindow();
        bool visibleInLoop = false;
        // The timer fires only once RunEventLoop is processing events, so the window is closed
        // from inside the loop. showWindow is not called here: the window must be visible by then
        // without it.
        QTimer::singleShot(0, [&] {
            visibleInLoop = Form1->isVisible();
            if (byCloseButton) {
                Form1->close();
            } else {
                trigger("N3");
            }
        });
        app_->RunEventLoop();
        QVERIFY(visibleInLoop);
        // Both ways out must leave the request to end on record, not merely hide the window.
        QVERIFY(app_->endRequested());
        QCOMPARE(answerer_->boxes().size(), 1);  // the start message only
    }

private:
    // Sets the global Form1, through which the helpers below find their controls, so it comes
    // first in a test. The start message or the load error opens and is answered before it
    // returns.
    void createWindow() { app_->AddWindow(Form1); }
    void showWindow() {
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        // Focus and key tests need an active window: without one hasFocus() is false and
        // focusWidget() is null.
        QApplication::setActiveWindow(Form1);
    }
    QWidget* clientArea() const { return Form1->findChild<QWidget*>("clientArea"); }
    QPushButton* button(const QString& name) const { return Form1->findChild<QPushButton*>(name); }
    QPlainTextEdit* sourceView() const { return Form1->findChild<QPlainTextEdit*>("ReaderScript"); }
    // Runs the item directly, without opening its menu.
    void trigger(const QString& item) {
        auto* action = Form1->findChild<QAction*>(item);
        QVERIFY(action != nullptr);
        action->trigger();
    }
    void click(const QString& control) {
        // Menu items are named N and a number. The comparison is case-sensitive, so "next" would
        // still be taken as a button.
        if (control.startsWith('N')) {
            trigger(control);
        } else {
            QTest::mouseClick(button(control), Qt::LeftButton);
        }
    }
    // Texts in the order the boxes opened, from the start message on.
    QStringList boxTexts() const {
        QStringList texts;
        for (const auto& box : answerer_->boxes()) {
            texts << box.text;
        }
        return texts;
    }

    std::unique_ptr<Application> app_;
    std::unique_ptr<ModalBoxAnswerer> answerer_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString previousDirectory_;
};

// No application is made here, as QTEST_MAIN would do: init makes one for each test, and Qt allows
// only one at a time.
int main(int argc, char** argv) {
    TestReaderWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_reader_window.moc"
