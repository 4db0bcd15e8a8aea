// SPDX-License-Identifier: GPL-2.0-or-later
// The application shell: failure boundaries, window creation and closing, the end of the
// program, and the two boxes.
#include <QAccessible>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>
#include <new>

#include "application.h"
#include "failure_boundary.h"
#include "failures.h"
#include "message_box.h"
#include "message_text.h"
#include "modal_box_answerer.h"
#include "qt_text.h"

using tovrin::Application;
using tovrin::test::ModalBoxAnswerer;

namespace {

// Filled by ~ThreeStepForm(). It lives outside the windows so that a test can still read it once
// app_.reset() has destroyed them.
std::vector<int> destructionOrder;
int windowsCreated = 0;

// A window with one button whose handler runs three steps; the second may fail.
class ThreeStepForm : public tovrin::Form {
public:
    // init() sets the count back to 0, so the first ThreeStepForm of a test is number 1 and the
    // second is 2.
    ThreeStepForm() : number_(++windowsCreated) {
        button = new QPushButton("go", this);
        resize(200, 100);
        // Qt does not support exceptions that leave a slot, so run() is connected through the
        // boundary and not directly.
        connect(button, &QPushButton::clicked, this, tovrin::failureBoundary([this] { run(); }));
    }
    ~ThreeStepForm() override { destructionOrder.push_back(number_); }

    // The two counters stand on either side of the step that may throw: 1 and 0 after one click
    // mean that the failure left the handler midway. An empty `failure` tests as false, and the
    // run goes through.
    void run() {
        ++firstSteps;
        if (failure) {
            failure();
        }
        ++lastSteps;
    }
    // The test picks the answer through closeAction. The count tells whether the window was asked
    // at all, which its visibility alone would not show.
    void FormClose(tovrin::TCloseAction& action) override {
        ++closeHandlerRuns;
        action = closeAction;
    }

    QPushButton* button;
    std::function<void()> failure;
    int firstSteps = 0;
    int lastSteps = 0;
    int closeHandlerRuns = 0;
    tovrin::TCloseAction closeAction = tovrin::caHide;

private:
    int number_;
};

// A window whose OnCreate sets its caption and then fails.
class FailingCreateForm : public tovrin::Form {
public:
    // The caption is set first, so a test can check that what was done before the throw is kept.
    void FormCreate() override {
        setWindowTitle("set before the failure");
        throw tovrin::EFOpenError("Cannot open file \"/x/source.nvk\". No such file or directory");
    }
};

// Paints onto an opaque white image, so two drawings of the same size can be compared pixel by
// pixel with ==.
QImage render(const std::function<void(QPainter&)>& paint, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}

}  // namespace

class TestShell : public QObject {
    Q_OBJECT

private slots:
    void init() {
        app_ = std::make_unique<Application>("test_shell");
        app_->setTitle("Tovrin Engine");
        // Windows destroyed with the previous test's Application have added their numbers, so both
        // records start afresh here, before any window of this test exists.
        destructionOrder.clear();
        windowsCreated = 0;
    }
    void cleanup() { app_.reset(); }

    // `kind` picks the type that the handler throws, `message` is the text given to it, and
    // `shown` is what the box must say. The "write" and "memory" rows throw types that take no
    // text from the row.
    void failureInHandlerIsReportedAndSkipsLaterSteps_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("shown");

        QTest::newRow("period added after a letter")
            << "write" << QByteArray("Stream write error") << "Stream write error.";
        QTest::newRow("period added after a digit")
            << "jpeg" << QByteArray("JPEG error #42") << "JPEG error #42.";
        QTest::newRow("no period after a parenthesis")
            << "graphic" << QByteArray("Unknown picture file extension (.png)")
            << "Unknown picture file extension (.png)";
        QTest::newRow("no period after an empty extension")
            << "graphic" << QByteArray("Unknown picture file extension (.)")
            << "Unknown picture file extension (.)";
        // The rows fix where the closing period is left out: after a parenthesis, an exclamation
        // mark, a blank or an empty text. Other endings get one, even "?" and ":", so "why?:" is
        // shown as "why?:.".
        QTest::newRow("no period after !") << "plain" << QByteArray("Done!") << "Done!";
        QTest::newRow("no period after a blank") << "plain" << QByteArray("end ") << "end ";
        QTest::newRow("period after ? and :") << "plain" << QByteArray("why?:") << "why?:.";
        // The last letter takes two bytes in UTF-8, so the period has to follow the whole
        // character.
        QTest::newRow("period after a Cyrillic letter")
            << "plain" << QByteArray("Ошибка") << QString::fromUtf8("Ошибка.");
        QTest::newRow("empty text stays empty") << "plain" << QByteArray() << "";
        // Error text is not read for mnemonics: "&&" stays two ampersands here, while MessageText
        // draws it as one.
        QTest::newRow("ampersands shown as they are")
            << "plain" << QByteArray("a && b & c") << "a && b & c.";
        QTest::newRow("memory runs out") << "memory" << QByteArray() << "Out of memory.";
    }
    void failureInHandlerIsReportedAndSkipsLaterSteps() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, message);
        QFETCH(QString, shown);
        ThreeStepForm* form = nullptr;
        app_->AddWindow(form);
        form->failure = [&] {
            const std::string text = message.toStdString();
            if (kind == "write") {
                throw tovrin::EWriteError();
            } else if (kind == "jpeg") {
                throw tovrin::EJPEG(text);
            } else if (kind == "graphic") {
                throw tovrin::EInvalidGraphic(text);
            } else if (kind == "memory") {
                throw std::bad_alloc();
            }
            // Reached by the "plain" rows, since each branch above throws.
            throw tovrin::Exception(text);
        };
        form->show();
        // The error box is modal and holds up the click until it is closed, so the answerer must
        // exist before the mouse is pressed.
        ModalBoxAnswerer answerer;

        QTest::mouseClick(form->button, Qt::LeftButton);
        QCOMPARE(form->firstSteps, 1);
        QCOMPARE(form->lastSteps, 0);
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(answerer.boxes()[0].kind, ModalBoxAnswerer::Kind::Error);
        QCOMPARE(answerer.boxes()[0].title, QString("Tovrin Engine"));
        QCOMPARE(answerer.boxes()[0].text, shown);

        // The program goes on: the same button works again.
        form->failure = nullptr;
        QTest::mouseClick(form->button, Qt::LeftButton);
        QCOMPARE(form->lastSteps, 1);
        // Still the one box of the first click: the second run reached its last step and reported
        // nothing.
        QCOMPARE(answerer.boxes().size(), 1);
    }

    void abortIsSilent() {
        ThreeStepForm* form = nullptr;
        app_->AddWindow(form);
        form->failure = [] { throw tovrin::EAbort(); };
        form->show();
        ModalBoxAnswerer answerer;
        QTest::mouseClick(form->button, Qt::LeftButton);
        QCOMPARE(form->lastSteps, 0);
        // Gives a box that would open late, from the event loop, 50 ms to appear before the list
        // is checked.
        QTest::qWait(50);
        QVERIFY(answerer.boxes().isEmpty());
    }

    void failureInOnCreateIsReportedBeforeTheWindowShows() {
        ModalBoxAnswerer answerer;
        // Starts as true, so the check below also fails if the inspector never ran.
        bool visibleDuringBox = true;
        FailingCreateForm* form = nullptr;
        // Runs while AddWindow() is still busy with the failed FormCreate(). It uses `form`, so
        // AddWindow() must have set the pointer before it calls FormCreate().
        answerer.setInspector([&](QWidget*) { visibleDuringBox = form->isVisible(); });

        app_->AddWindow(form);
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(answerer.boxes()[0].text,
                 QString("Cannot open file \"/x/source.nvk\". No such file or directory."));
        QVERIFY(!visibleDuringBox);
        // The failure does not undo the window: it is kept, and as the first one added it is the
        // main window.
        QCOMPARE(app_->mainWindow(), form);

        bool visibleInLoop = false;
        // Nothing in this test calls show(), so a visible window here was shown by the program
        // itself by the time the loop ran its first timer. Closing it lets RunEventLoop() return.
        QTimer::singleShot(0, [&] {
            visibleInLoop = form->isVisible();
            form->close();
        });
        app_->RunEventLoop();
        QVERIFY(visibleInLoop);
        QCOMPARE(form->windowTitle(), QString("set before the failure"));
    }

    void closingTheHiddenMainWindowEndsTheProgram() {
        ThreeStepForm* splash = nullptr;
        ThreeStepForm* editor = nullptr;
        app_->AddWindow(splash);
        app_->AddWindow(editor);
        // A zero timer set before the loop starts fires once RunEventLoop() is running, so the
        // windows are closed inside a live loop, as in the program.
        QTimer::singleShot(0, [&] {
            splash->hide();
            editor->show();
            // Closing a window that is not the main window only hides it.
            editor->close();
            QVERIFY(!editor->isVisible());
            QVERIFY(!app_->endRequested());
            editor->show();
            // The splash window was added first, so it is the main one. Although hidden, it is
            // still asked through FormClose(), and its caHide answer ends the program.
            app_->CloseWindow(splash);
        });
        app_->RunEventLoop();
        QVERIFY(app_->endRequested());
        QCOMPARE(splash->closeHandlerRuns, 1);
        // The main window is not hidden by its close, and the other window stays as it was.
        QVERIFY(editor->isVisible());
    }

    void closeActionNoneKeepsTheProgramRunning() {
        ThreeStepForm* main = nullptr;
        app_->AddWindow(main);
        main->closeAction = tovrin::caNone;
        int closes = 0;
        QTimer::singleShot(0, [&] {
            main->close();
            // Taken between the two closes: one refused close has run the handler once and
            // requested no end. The second close, answered with caHide, is what lets the loop
            // return.
            closes = main->closeHandlerRuns;
            QVERIFY(!app_->endRequested());
            main->closeAction = tovrin::caHide;
            main->close();
        });
        app_->RunEventLoop();
        QCOMPARE(closes, 1);
        QVERIFY(app_->endRequested());
    }

    void endOfProgramDestroysWindowsLastCreatedFirst() {
        ThreeStepForm* first = nullptr;
        ThreeStepForm* second = nullptr;
        app_->AddWindow(first);
        app_->AddWindow(second);
        QTimer::singleShot(0, [&] { app_->CloseWindow(first); });
        app_->RunEventLoop();
        // Read before app_.reset(), which destroys both windows. The pointers are cleared next so
        // that nothing uses them afterwards.
        const int closeRuns = first->closeHandlerRuns + second->closeHandlerRuns;
        first = second = nullptr;
        app_.reset();
        // The first window is number 1 and the second number 2, so last created first gives 2, 1.
        // A sum of one close means that the second window was destroyed without being asked.
        QCOMPARE(destructionOrder, (std::vector<int>{2, 1}));
        QCOMPARE(closeRuns, 1);
    }

    void messageBoxClosesByEnterAndEsc_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void messageBoxClosesByEnterAndEsc() {
        QFETCH(int, key);
        ModalBoxAnswerer answerer(static_cast<Qt::Key>(key));
        // The box takes Windows-1251 bytes: CF F0 E8 E2 E5 F2 are the six letters of the word
        // expected below.
        app_->ShowMessageBox("\xCF\xF0\xE8\xE2\xE5\xF2");
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(answerer.boxes()[0].kind, ModalBoxAnswerer::Kind::Message);
        QCOMPARE(answerer.boxes()[0].title, QString("Tovrin Engine"));
        QCOMPARE(answerer.boxes()[0].text, QString::fromUtf8("Привет"));
    }

    void messageBoxShowsMnemonicAmpersands() {
        // "&&" draws as one ampersand, exactly as the plain text "a&b" draws.
        tovrin::MessageText shown("a&&b", 400);
        // The empty render flags leave out the widget's window background, so the text lies on the
        // same white as in the expected image.
        const QImage drawn =
            render([&](QPainter& painter) { shown.render(&painter, QPoint(), QRegion(), {}); },
                   shown.size());
        const QImage expected = render(
            [&](QPainter& painter) {
                painter.setFont(shown.font());
                painter.drawText(QRect(QPoint(), shown.size()), Qt::AlignLeft | Qt::AlignTop,
                                 "a&b");
            },
            shown.size());
        QCOMPARE(drawn, expected);
        // A single ampersand is not drawn and underlines the next letter.
        tovrin::MessageText underlined("&b", 400);
        // "&b" draws only "b", while "&&b" draws "&b", so the first must be narrower.
        QVERIFY(underlined.width() < tovrin::MessageText("&&b", 400).width());
    }

    // A screen reader reads the painted text as a label, as it is shown, whole or empty.
    void messageBoxTextIsALabel_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        QTest::newRow("plain") << QString::fromUtf8("Верно!") << QString::fromUtf8("Верно!");
        QTest::newRow("doubled ampersand") << "a&&b"
                                           << "a&b";
        QTest::newRow("mnemonic mark") << "&Open"
                                       << "Open";
        // The last ampersand has no letter after it to mark, so it is read out as it stands.
        QTest::newRow("trailing ampersand") << "end&"
                                            << "end&";
        QTest::newRow("empty") << ""
                               << "";
        const QString longText = QString("0123456789abcdef").repeated(256);
        QTest::newRow("4096 characters") << longText << longText;
    }
    void messageBoxTextIsALabel() {
        QFETCH(QString, text);
        QFETCH(QString, read);
        tovrin::MessageBox box("Tovrin Engine", text);
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(box.textArea());
        QVERIFY(label != nullptr);
        QCOMPARE(label->role(), QAccessible::StaticText);
        QCOMPARE(label->text(QAccessible::Name), read);
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&box);
        QCOMPARE(dialog->text(QAccessible::Name), QString("Tovrin Engine"));
    }

    void messageBoxWrapsWithinHalfTheScreen() {
        const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
        const QString sentence = QString("word ").repeated(200).trimmed();
        tovrin::MessageText wrapped(sentence, half);
        QVERIFY(wrapped.width() <= half);
        QVERIFY(wrapped.height() > 3 * wrapped.fontMetrics().height());

        // A word without blanks has no place to break: the text grows past the limit and stays one
        // line high, where the sentence above kept to the width and grew in height.
        const QString longWord = QString("x").repeated(2000);
        tovrin::MessageText widened(longWord, half);
        QVERIFY(widened.width() > half);
        QCOMPARE(widened.height(), widened.fontMetrics().height());

        tovrin::MessageText empty("", half);
        QVERIFY(empty.height() > 0);
    }

    void endRequestClosesAnOpenMessageBox() {
        ThreeStepForm* main = nullptr;
        app_->AddWindow(main);
        bool boxWasOpen = false;
        int boxesAfterEnd = 0;
        // ShowMessageBox() blocks in a loop of its own, and the 50 ms timer fires inside it. No
        // answerer is set up here, so only RequestEnd() closes the box and lets this function go
        // on to the second one.
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(50, [&] {
                boxWasOpen = QApplication::activeModalWidget() != nullptr;
                app_->RequestEnd();
            });
            app_->ShowMessageBox("waits for the end");
            // A box asked for after the end request does not open.
            QTimer::singleShot(
                0, [&] { boxesAfterEnd += QApplication::activeModalWidget() != nullptr; });
            app_->ShowMessageBox("never shown");
        });
        app_->RunEventLoop();
        QVERIFY(boxWasOpen);
        QCOMPARE(boxesAfterEnd, 0);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

private:
    std::unique_ptr<Application> app_;
};

// No application object is made here: init() builds an Application for each test and data row, and
// cleanup() destroys it.
int main(int argc, char** argv) {
    TestShell test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_shell.moc"
