// SPDX-License-Identifier: GPL-2.0-or-later
// The web page nvexport writes, played in Debian's chromium, headless and offline, as a pupil
// plays it: the sample quiz through every control, folders the reader would show error boxes
// for, and page texts made to look like markup.
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

#include "cp1251.h"
#include "devtools_browser.h"
#include "error_box_text.h"
#include "failures.h"
#include "file_fixture.h"
#include "helper_picture.h"
#include "picture_fixtures.h"
#include "picture_texts.h"
#include "project_document.h"
#include "sound_file_check.h"
#include "sound_stream.h"

using tovrin::test::BrowserPage;
using tovrin::test::DevToolsBrowser;
using tovrin::test::scriptString;

namespace {

// Tests that damage a quiz work on copies from copyOfSample; this folder must stay whole, because
// expected texts are read from it.
const QString kSampleQuiz = QStringLiteral(TOVRIN_QUIZ_DIR);
const QSize kDesktop(1280, 800);

// Slot `slot` of a page file, as the reader reads it.
QString slotText(const QString& file, std::size_t slot) {
    // Slots as the tests below use them: 1 the caption, 2 the start message, 3 to 6 the answers A
    // to D, 11 to 14 their responses, 15 the author, 16 the picture's name, 17 the info text.
    tovrin::ProjectDocument document;
    document.LoadFile(file.toStdString());
    return QString::fromStdString(tovrin::cp1251::toUtf8(document.LineAt(slot)));
}

// Replaces one slot and writes the file back in its own encoding. The slot must already exist in
// the file, and `text` must not hold a line break, which would move every later slot down by one.
void setSlot(const QString& file, std::size_t slot, const QString& text) {
    tovrin::ProjectDocument document;
    document.LoadFile(file.toStdString());
    // Splitting and joining on the same separator keeps the other lines, empty ones and a closing
    // line break included, as they were.
    QStringList lines = QString::fromStdString(tovrin::cp1251::toUtf8(document.Text()))
                            .split(QStringLiteral("\r\n"));
    lines[static_cast<qsizetype>(slot)] = text;
    tovrin::test::writeBytes(file, QByteArray::fromStdString(tovrin::cp1251::fromUtf8(
                                       lines.join(QStringLiteral("\r\n")).toStdString())));
}

// Runs a step of the reader's own code and gives the text its error box would show, so that
// expected texts come from the reader and not from copies in this test. Empty when the step does
// not throw; exceptions of other types pass through.
template <typename Step>
QString failureOf(Step step) {
    try {
        step();
    } catch (const tovrin::Exception& failure) {
        return QString::fromStdString(tovrin::errorBoxText(failure.Message()));
    }
    return {};
}

// A box as the page shows it: which one, and its text.
struct Box {
    // This is the id of the dialog element in the page.
    QString kind;  // "message-box" or "error-box"
    QString text;
    bool operator==(const Box&) const = default;
};

// QCOMPARE finds this overload through the namespace of Box and prints both boxes when they
// differ. The result must come from QTest::toString, because Qt Test frees the array itself.
char* toString(const Box& box) {
    return QTest::toString(box.kind + QStringLiteral(": ") + box.text);
}

}  // namespace

// A test copies the sample, changes the copy, exports it with nvexport and plays the result in a
// page of the shared browser. Expected texts are mostly read from the page files through slotText
// or obtained from the reader's code through failureOf, so a change to the sample quiz seldom
// needs a change here.
class TestWebPage : public QObject {
    Q_OBJECT

private:
    // Started once in initTestCase and shared; each test or data row opens a BrowserPage of its
    // own on it.
    DevToolsBrowser browser_;
    QTemporaryDir work_;

    // A copy of the sample quiz to break.
    QString copyOfSample(const QString& name) {
        // Each caller needs a name of its own. QFile::copy does not overwrite, so a name used
        // twice would keep the files the earlier test had changed.
        const QString folder = work_.filePath(name);
        QDir().mkpath(folder);
        for (const QString& file : QDir(kSampleQuiz).entryList(QDir::Files)) {
            QFile::copy(kSampleQuiz + QLatin1Char('/') + file, folder + QLatin1Char('/') + file);
        }
        return folder;
    }

    // The page of `folder`, exported by nvexport; empty when it fails.
    QString exported(const QString& folder) {
        // The page is written beside the folder and not into it: "sample" gives "sample.html".
        const QString page = folder + QStringLiteral(".html");
        QProcess nvexport;
        nvexport.start(QStringLiteral(TOVRIN_NVEXPORT), {folder, page});
        // The exit code is looked at only once the process has ended; the wait is also false when
        // nvexport could not be started.
        if (!nvexport.waitForFinished(60000) || nvexport.exitCode() != 0) {
            qWarning() << nvexport.readAllStandardError();
            return {};
        }
        return page;
    }

    // Looks once, without waiting: empty when no box is open at this moment. Callers that need a
    // box wait for it first.
    static std::optional<Box> openBox(BrowserPage& page) {
        const QJsonArray box =
            page.evaluate(
                    QStringLiteral("(() => { const d = document.querySelector('dialog[open]');"
                                   " return d ? [d.id, d.querySelector('.dialog-text')"
                                   ".textContent] : null; })()"))
                .toArray();
        // With no open dialog the script returns null, which arrives here as an empty array.
        if (box.size() != 2) {
            return std::nullopt;
        }
        return Box{box[0].toString(), box[1].toString()};
    }

    // The box that shows next, closed with its OK button.
    static std::optional<Box> takeBox(BrowserPage& page) {
        // Empty when no box appears in time. Callers that go straight to its text rely on a box
        // being there.
        if (!page.waitUntil(QStringLiteral("document.querySelector('dialog[open]')"))) {
            return std::nullopt;
        }
        // The text has to be read before the click, since afterwards the dialog no longer matches
        // the selector.
        const auto box = openBox(page);
        page.click(QStringLiteral("dialog[open] .dialog-ok"));
        // Without this wait, the next look for a box could find the one just closed.
        page.waitUntil(QStringLiteral("!document.querySelector('dialog[open]')"));
        return box;
    }

    // The boxes of the start-up, until the window shows and its own boxes are done.
    static QList<Box> startUpBoxes(BrowserPage& page) {
        QList<Box> boxes;
        // Either a box or the started window ends the wait. Without the second condition, a
        // start-up with no further box would sit out the whole time limit.
        while (
            page.waitUntil(QStringLiteral("document.querySelector('dialog[open]') ||"
                                          " document.body.dataset.started"))) {
            // A box counts even when the window has already started, which is how errors found
            // after the window shows get into the list. No box here means that the window stands
            // alone, and the loop ends.
            const auto box = openBox(page);
            if (!box) {
                break;
            }
            boxes.append(*box);
            page.click(QStringLiteral("dialog[open] .dialog-ok"));
            // Waits for this box to go, or the next turn would add it to the list a second time.
            page.waitUntil(QStringLiteral("!document.querySelector('dialog[open]')"));
        }
        return boxes;
    }

    // Reads textContent, so markup in a text would come back as missing characters and not as
    // tags. scriptString quotes the selector for use inside the script.
    static QString text(BrowserPage& page, const QString& selector) {
        return page
            .evaluate(QStringLiteral("document.querySelector(%1).textContent")
                          .arg(scriptString(selector)))
            .toString();
    }

    // The element's text once it reads `expected`, or as it reads when that time is up.
    static QString textOnceItIs(BrowserPage& page, const QString& selector,
                                const QString& expected) {
        // The result of the wait is ignored on purpose: after a timeout the caller's QCOMPARE
        // prints the text that is really there, which says more than a failed wait.
        page.waitUntil(QStringLiteral("document.querySelector(%1).textContent === %2")
                           .arg(scriptString(selector), scriptString(expected)));
        return text(page, selector);
    }

    // Joins the alt texts of all the pictures not hidden. Comparing with a single name thus also
    // checks that one picture shows: two would read "a|b".
    static QString pictureShown(BrowserPage& page) {
        return page
            .evaluate(QStringLiteral("[...document.querySelectorAll('#obl img')]"
                                     ".filter((i) => !i.hidden).map((i) => i.alt).join('|')"))
            .toString();
    }

private slots:
    void initTestCase() {
        QVERIFY(work_.isValid());
        if (const auto failure = browser_.start()) {
            QFAIL(qPrintable(*failure));
        }
    }

    // One long session in which every step starts from the state the step before left: the focus,
    // the page, the theme and the music carry over. Steps cannot be moved or taken out singly
    // without looking at those that follow.
    void playsTheSampleQuiz() {
        const QString folder = copyOfSample(QStringLiteral("sample"));
        const QString file = exported(folder);
        QVERIFY(!file.isEmpty());
        const QString page1 = folder + QStringLiteral("/source.nvk");
        const QString page2 = folder + QStringLiteral("/source2.nvk");
        BrowserPage page(browser_, kDesktop);
        QVERIFY(page.isValid());
        // Kept for the check near the end, which compares it with every address the page asked
        // for.
        const QString url = QUrl::fromLocalFile(file).toString();
        QVERIFY(page.open(url));

        // The start message comes first, before the window.
        QVERIFY(page.waitUntil(QStringLiteral("document.querySelector('dialog[open]')")));
        QCOMPARE(openBox(page), (Box{QStringLiteral("message-box"), slotText(page1, 2)}));
        // Elements with an id are globals in a page's scripts, which is why `stage` and other ids
        // are used here without a lookup.
        QCOMPARE(page.evaluate(QStringLiteral("getComputedStyle(stage).visibility")).toString(),
                 QStringLiteral("hidden"));
        // A screen reader is given the box alone, by its title, with its text and OK.
        QCOMPARE(page.accessibleNames(QStringLiteral("dialog")),
                 QStringList{QStringLiteral("Tovrin Engine Reader")});
        QVERIFY(page.accessibleNames(QStringLiteral("button")).contains(QStringLiteral("OK")));
        // The answers exist in the document already, but while the box is open they must not be
        // offered to a screen reader.
        QVERIFY(!page.accessibleNames(QStringLiteral("button")).contains(QStringLiteral("A")));
        page.click(QStringLiteral("dialog[open] .dialog-ok"));
        // Closing the box does not bring the window at once; the page sets this mark when the
        // window is up.
        QVERIFY(page.waitUntil(QStringLiteral("document.body.dataset.started")));

        QCOMPARE(text(page, QStringLiteral("#caption")), slotText(page1, 1));
        QCOMPARE(page.evaluate(QStringLiteral("document.title")).toString(), slotText(page1, 1));
        QCOMPARE(text(page, QStringLiteral("#info")), slotText(page1, 17));
        // The start message stays in sight once its box is closed.
        QCOMPARE(text(page, QStringLiteral("#question")), slotText(page1, 2));
        // A, B, D, C from the top, and so from the keyboard and for a screen reader.
        const QStringList answers{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                  QStringLiteral("D")};
        // Distances in pixels for A, B, C, D in that order. C lies at 128 and D at 88, which is
        // why D comes before C in the focus order and in the list of names below.
        const QList<int> tops{8, 48, 128, 88};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(text(page, QLatin1Char('#') + answers[i]), slotText(page1, 3 + i));
            QCOMPARE(page.evaluate(answers[i] + QStringLiteral(".offsetTop")).toInt(), tops[i]);
        }
        // Kept as script text and evaluated afresh after each key, since the focus moves every
        // time.
        const QString focused = QStringLiteral("document.activeElement.id");
        QCOMPARE(page.evaluate(focused).toString(), QStringLiteral("A"));
        for (const QString& next :
             {QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("C")}) {
            page.press(QStringLiteral("Tab"));
            QCOMPARE(page.evaluate(focused).toString(), next);
        }
        // Slots 3, 4, 6, 5: the names come in the order seen on the screen, not in the order of
        // the page file.
        QCOMPARE(page.accessibleNames(QStringLiteral("button")).mid(0, 4),
                 (QStringList{slotText(page1, 3), slotText(page1, 4), slotText(page1, 6),
                              slotText(page1, 5)}));
        // Each answer's response: by mouse, closed by Escape.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(page.click(QLatin1Char('#') + answers[i]));
            QVERIFY(page.waitUntil(QStringLiteral("document.querySelector('dialog[open]')")));
            // Slot 11 + i answers button i: the third button, C, with i = 2 shows slot 13.
            QCOMPARE(openBox(page)->text, slotText(page1, 11 + i));
            page.press(QStringLiteral("Escape"));
            QVERIFY(page.waitUntil(QStringLiteral("!document.querySelector('dialog[open]')")));
        }

        // The picture, decoded, fitted as the reader fits it.
        const QSize natural = QImageReader(folder + QStringLiteral("/russia.jpg")).size();
        // `complete` alone is also true for an image that failed to load; a natural width above
        // zero shows that it was decoded.
        QVERIFY(page.waitUntil(QStringLiteral("picture.complete && picture.naturalWidth > 0")));
        QCOMPARE(page.evaluate(QStringLiteral("[picture.naturalWidth, picture.naturalHeight]"))
                     .toArray(),
                 (QJsonArray{natural.width(), natural.height()}));
        // The expected size comes from the reader's own function, so page and reader cannot drift
        // apart unnoticed.
        const auto drawn = tovrin::picture::fitPictureSize({natural.width(), natural.height()});
        QCOMPARE(page.evaluate(QStringLiteral("[picture.width, picture.height]")).toArray(),
                 (QJsonArray{drawn.width, drawn.height}));
        QCOMPARE(pictureShown(page), QStringLiteral("russia.jpg"));
        // Every control by its name: the answers, the page buttons, the player's nine, the menus.
        QCOMPARE(page.accessibleNames(QStringLiteral("image")), QStringList{"russia.jpg"});
        const QStringList buttons = page.accessibleNames(QStringLiteral("button"));
        for (const QString& name :
             {slotText(page1, 3), slotText(page1, 6), QStringLiteral("Седьмая страница"),
              QStringLiteral("Воспроизвести"), QStringLiteral("Пауза"), QStringLiteral("Стоп"),
              QStringLiteral("Следующий"), QStringLiteral("Предыдущий"),
              QStringLiteral("Шаг вперёд"), QStringLiteral("Шаг назад"), QStringLiteral("Запись"),
              QStringLiteral("Извлечь")}) {
            // Only looks whether each name is present; the order of the answers was checked above.
            QVERIFY2(buttons.contains(name), qPrintable(name));
        }
        QCOMPARE(page.accessibleNames(QStringLiteral("menubar")).size(), 1);
        QCOMPARE(page.accessibleNames(QStringLiteral("menuitem")),
                 (QStringList{QStringLiteral("Меню"), QStringLiteral("Оформление")}));
        QCOMPARE(page.accessibleNames(QStringLiteral("toolbar")), QStringList{"Проигрыватель"});

        // The music, as long as the file, playing since the first click, with the strip of a
        // device that is open and playing.
        tovrin::music::SoundStream sound((folder + QStringLiteral("/music.wav")).toStdString());
        // Length in seconds as frames over frames per second: 441000 frames at 44100 would be 10
        // seconds. The browser may round, hence the tolerance of 0.1.
        const double seconds = static_cast<double>(sound.frames()) / sound.sampleRate();
        QVERIFY(page.waitUntil(QStringLiteral("music.duration > 0")));
        QVERIFY(qAbs(page.evaluate(QStringLiteral("music.duration")).toDouble() - seconds) < 0.1);
        // A position past 0.1 seconds shows that sound is really advancing, which `paused` alone
        // would not.
        QVERIFY(page.waitUntil(QStringLiteral("!music.paused && music.currentTime > 0.1")));
        // One value for each button of the strip, from left to right, where "false" means usable.
        // The music already plays, yet the second and third stay disabled until the strip's own
        // Play has been used.
        QCOMPARE(page.evaluate(QStringLiteral("[...MediaPlayer1.children].map((b) =>"
                                              " b.getAttribute('aria-disabled')).join()"))
                     .toString(),
                 QStringLiteral("false,true,true,false,false,true,true,true,true"));
        // Play from the strip makes Pause usable; Pause pauses; Space on Play plays again.
        const QString states = QStringLiteral(
            "[...MediaPlayer1.children].map((b) => b.getAttribute('aria-disabled')).join()");
        // The first three values turn round: Play becomes disabled, the next two usable.
        QVERIFY(page.click(QStringLiteral("#MediaPlayer1 [data-command=play]")));
        QCOMPARE(page.evaluate(states).toString(),
                 QStringLiteral("true,false,false,false,false,true,true,true,true"));
        QVERIFY(page.click(QStringLiteral("#MediaPlayer1 [data-command=pause]")));
        QVERIFY(page.waitUntil(QStringLiteral("music.paused")));
        // After a pause Play is usable again, and the two after it stay usable.
        QCOMPARE(page.evaluate(states).toString(),
                 QStringLiteral("false,false,false,false,false,true,true,true,true"));
        // The click left the focus on Pause, so one step to the left must reach Play. The Space
        // key below depends on that focus.
        page.press(QStringLiteral("ArrowLeft"));
        QCOMPARE(page.evaluate(QStringLiteral("document.activeElement.dataset.command")).toString(),
                 QStringLiteral("play"));
        page.press(QStringLiteral(" "));
        QVERIFY(page.waitUntil(QStringLiteral("!music.paused")));

        // A page switch: its start message, then its answers.
        QVERIFY(page.click(QStringLiteral("#next")));
        QCOMPARE(takeBox(page), (Box{QStringLiteral("message-box"), slotText(page2, 2)}));
        // The new page's answers may arrive only after its start message has closed, so the text
        // is awaited and not read at once.
        QCOMPARE(textOnceItIs(page, QStringLiteral("#A"), slotText(page2, 3)), slotText(page2, 3));
        QCOMPARE(text(page, QStringLiteral("#question")), slotText(page2, 2));
        QVERIFY(page.click(QStringLiteral("#A")));
        // The response now comes from page 2, which shows that the answers were switched along
        // with their labels.
        QCOMPARE(takeBox(page)->text, slotText(page2, 11));
        // The picture and info text stay those of the start-up.
        QCOMPARE(text(page, QStringLiteral("#info")), slotText(page1, 17));

        // The author, the source view and a theme from the menus.
        QVERIFY(page.click(QStringLiteral("#N1")));
        QVERIFY(page.click(QStringLiteral("#N4")));
        // Compared with page 2's slot: the box belongs to the page now shown, not to the one the
        // quiz started with.
        QCOMPARE(takeBox(page)->text, slotText(page2, 15));
        QVERIFY(page.click(QStringLiteral("#N1")));
        QVERIFY(page.click(QStringLiteral("#N2")));
        QVERIFY(page.waitUntil(QStringLiteral("!ReaderScript.hidden")));
        QVERIFY(text(page, QStringLiteral("#ReaderScript")).contains(slotText(page2, 2)));
        // Taken before the theme changes, to show afterwards that the theme recolours the window
        // and the info text but leaves the buttons alone.
        const QString buttonColour =
            page.evaluate(QStringLiteral("getComputedStyle(Button5).backgroundColor")).toString();
        QVERIFY(page.click(QStringLiteral("#N5")));
        QVERIFY(page.click(QStringLiteral("#N9")));
        QCOMPARE(page.evaluate(QStringLiteral("[client, info].map((e) =>"
                                              " getComputedStyle(e).backgroundColor).join()"))
                     .toString(),
                 QStringLiteral("rgb(0, 0, 0),rgb(0, 0, 0)"));
        QCOMPARE(
            page.evaluate(QStringLiteral("getComputedStyle(Button5).backgroundColor")).toString(),
            buttonColour);

        // The menus from the keyboard alone: F10, arrows, Escape, Enter.
        page.press(QStringLiteral("F10"));
        QCOMPARE(page.evaluate(focused).toString(), QStringLiteral("N1"));
        // Opens the menu and moves into it in one step.
        page.press(QStringLiteral("ArrowDown"));
        QCOMPARE(page.evaluate(focused).toString(), QStringLiteral("N2"));
        page.press(QStringLiteral("Escape"));
        // Escape must do two things: close the menu and give the focus back to the entry it was
        // opened from, from where Tab goes on.
        QCOMPARE(
            page.evaluate(QStringLiteral("[document.activeElement.id, N1.ariaExpanded]")).toArray(),
            (QJsonArray{QStringLiteral("N1"), QStringLiteral("false")}));
        page.press(QStringLiteral("Tab"));
        page.press(QStringLiteral("Enter"));
        // Four steps down must end on N10, whose white background is awaited below. The black
        // theme chosen before makes that change visible.
        for (int i = 0; i < 4; ++i) {
            page.press(QStringLiteral("ArrowDown"));
        }
        QCOMPARE(page.evaluate(focused).toString(), QStringLiteral("N10"));
        page.press(QStringLiteral("Enter"));
        QVERIFY(page.waitUntil(
            QStringLiteral("getComputedStyle(client).backgroundColor === 'rgb(255, 255, 255)'")));

        // It asked for nothing but itself, and may ask for nothing else.
        for (const QString& requested : page.requestedUrls()) {
            QVERIFY2(requested == url || requested.startsWith(QLatin1String("data:")),
                     qPrintable(requested));
        }
        // A data: address would succeed even without a network, so a refusal here comes from the
        // page's own rules and not from the browser being offline.
        QCOMPARE(page.evaluate(QStringLiteral("fetch('data:text/plain,x').then(() => 'fetched',"
                                              " () => 'refused')"))
                     .toString(),
                 QStringLiteral("refused"));

        // On a large screen the reader's window at its own size, in the middle.
        page.setViewport(QSize(1920, 1080));
        // The new size has to reach the page before its layout is measured.
        QVERIFY(page.waitUntil(QStringLiteral("innerWidth === 1920")));
        const QJsonArray rect =
            page.evaluate(QStringLiteral("(() => { const r = client.getBoundingClientRect();"
                                         " return [r.left, r.width, r.height]; })()"))
                .toArray();
        // The left edge is (1920 - 854) / 2 = 533. The top edge is not part of the comparison.
        QCOMPARE(rect, (QJsonArray{(1920 - 854) / 2, 854, 592}));
        const QString shots = QStringLiteral(TOVRIN_SCREENSHOT_DIR);
        QDir().mkpath(shots);
        // Kept for people to look at; no check compares it with another picture.
        tovrin::test::writeBytes(shots + QStringLiteral("/sample-1920x1080.png"),
                                 page.screenshot());
        // Looked at last, so it covers the whole session: the page's boxes are elements of its
        // own, never the browser's.
        QVERIFY(page.javascriptDialogs().isEmpty());
    }

    // Folders the reader plays with error boxes: the page shows the same boxes, in the same
    // order, and the window that the reader would show after them.
    void startUpAsTheReader_data() {
        // Each row brings a function that damages the folder and returns the boxes to expect, in
        // order. It runs later, in the test itself, on that row's own copy.
        QTest::addColumn<std::function<QList<Box>(const QString&)>>("breakFolder");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("picture");

        // The info text and the picture name "Картинка" are what the window shows when start-up
        // stops at an error before page 1's own are put in place. Rows with an empty `info` get
        // past that point.
        const QString designedInfo = QStringLiteral("Я люблю Товрин");
        // Reads the start message from the copy at the moment of the call, so source.nvk must
        // still exist then.
        const auto start = [](const QString& folder) {
            return Box{QStringLiteral("message-box"),
                       slotText(folder + QStringLiteral("/source.nvk"), 2)};
        };
        const auto error = [](const QString& text) {
            return Box{QStringLiteral("error-box"), text};
        };
        // Gives back a function that names a picture in page 1 and writes its file. It captures by
        // value, because it runs after this function has returned and its local variables are
        // gone.
        const auto withPicture = [=](const QString& name, const QByteArray& bytes) {
            return [=](const QString& folder) {
                setSlot(folder + QStringLiteral("/source.nvk"), 16, name);
                tovrin::test::writeBytes(folder + QLatin1Char('/') + name, bytes);
                return QList<Box>{start(folder)};
            };
        };

        // Without page 1 there is no start message either, so the error is the only box.
        QTest::newRow("no page 1") << std::function([=](const QString& folder) {
            QFile::remove(folder + QStringLiteral("/source.nvk"));
            return QList<Box>{
                error(QStringLiteral("Cannot open file \"source.nvk\". No such"
                                     " file or directory."))};
        }) << designedInfo << QStringLiteral("Картинка");
        QTest::newRow("no music") << std::function([=](const QString& folder) {
            const QString music = folder + QStringLiteral("/music.wav");
            QFile::remove(music);
            // A braced list is evaluated from left to right, and the file is already removed here,
            // so failureOf meets the same missing file as the start-up does.
            return QList<Box>{
                start(folder),
                error(failureOf([&] { tovrin::music::checkSoundFile(music.toStdString()); }))};
        }) << designedInfo << QStringLiteral("Картинка");
        QTest::newRow("music not sound") << std::function([=](const QString& folder) {
            const QString music = folder + QStringLiteral("/music.wav");
            // Begins as a sound file does but breaks off, so the check fails on the content and
            // not because the file is missing.
            tovrin::test::writeBytes(music, "RIFF, but nothing more");
            return QList<Box>{
                start(folder),
                error(failureOf([&] { tovrin::music::checkSoundFile(music.toStdString()); }))};
        }) << designedInfo << QStringLiteral("Картинка");
        QTest::newRow("png picture") << std::function([=](const QString& folder) {
            // The picture file is never created, yet the expected error is about its extension:
            // the name is judged before the file is opened.
            setSlot(folder + QStringLiteral("/source.nvk"), 16, QStringLiteral("карта.png"));
            return QList<Box>{start(folder),
                              error(QStringLiteral("Unknown picture file extension (.png)"))};
        }) << designedInfo << QStringLiteral("Картинка");
        QTest::newRow("no picture file") << std::function([=](const QString& folder) {
            setSlot(folder + QStringLiteral("/source.nvk"), 16, QStringLiteral("карта.jpg"));
            return QList<Box>{start(folder),
                              error(QStringLiteral("Cannot open file \"карта.jpg\". No such"
                                                   " file or directory."))};
        }) << designedInfo << QStringLiteral("Картинка");
        QTest::newRow("broken bitmap") << std::function([=](const QString& folder) {
            // The list that withPicture's function returns is dropped, because this row expects an
            // error after the start message.
            withPicture(QStringLiteral("p.bmp"), "BM and no more")(folder);
            return QList<Box>{start(folder), error(QStringLiteral("Stream read error."))};
        }) << designedInfo << QStringLiteral("Картинка");
        // The pixels fail after the window shows, as the reader's first paint finds.
        QTest::newRow("jpeg failing late") << std::function([=](const QString& folder) {
            const QString name = QStringLiteral("late.jpg");
            withPicture(name, tovrin::test::withFrameHeaderAfterData(
                                  tovrin::test::jpegFile(QSize(64, 48), Qt::darkGreen)))(folder);
            // Goes through the reader's own steps to learn the text: loading succeeds, and the
            // failure comes out of finishing the decode as a code. Throwing it as an exception
            // lets failureOf turn it into the box's text.
            const QString failure = failureOf([&] {
                // Declared before the picture, so it is destroyed after it and outlives its use.
                tovrin::picture::HelperProcess helper;
                const auto picture = tovrin::picture::HelperPicture::load(
                    (folder + QLatin1Char('/') + name).toStdString(), helper);
                picture->finishDecode();
                if (const auto code = picture->takeDecodeFailure()) {
                    throw tovrin::picture::jpegFailure(*code);
                }
            });
            // The info is left empty and the picture keeps its name: the window was complete
            // before the failure, so page 1's own values stay.
            return QList<Box>{start(folder), error(failure)};
        }) << QString() << QStringLiteral("late.jpg");
        // A JPEG whose Exif data says that the camera was turned (orientation 6).
        QByteArray turned = tovrin::test::jpegFile(QSize(64, 32), Qt::darkMagenta);
        const QByteArray exif = QByteArray::fromHex(
            "ffe1002245786966000049492a00080000000100120103000100000006000000"
            "00000000");
        // Offset 2 is just behind the two-byte marker that opens every JPEG, where an Exif segment
        // belongs.
        turned.insert(2, exif);
        QTest::newRow("turned.jpg")
            << std::function(withPicture(QStringLiteral("turned.jpg"), turned)) << QString()
            << QStringLiteral("turned.jpg");
        for (const auto& [name, bytes] : {
                 // Spelling out std::pair in each entry gives the braced list one element type,
                 // which the loop needs to unpack it.
                 std::pair{QStringLiteral("p.bmp"),
                           tovrin::test::bitmapFile(QSize(400, 200), Qt::darkRed)},
                 std::pair{QStringLiteral("p.ico"),
                           tovrin::test::iconFile(QSize(32, 32), Qt::darkBlue)},
                 std::pair{QStringLiteral("p.emf"),
                           tovrin::test::enhancedMetafile(QSize(300, 150), Qt::darkCyan)},
                 std::pair{QStringLiteral("p.wmf"),
                           tovrin::test::placeableMetafile(QSize(300, 150), Qt::darkYellow)},
             }) {
            // The file's name serves as row name, as slot 16 and as the alt text to expect.
            QTest::newRow(qPrintable(name))
                << std::function(withPicture(name, bytes)) << QString() << name;
        }
    }

    void startUpAsTheReader() {
        QFETCH(std::function<QList<Box>(const QString&)>, breakFolder);
        QFETCH(QString, info);
        QFETCH(QString, picture);
        // Row names differ, so every row gets a folder and an exported page of its own.
        const QString folder = copyOfSample(QString::fromLatin1(QTest::currentDataTag()));
        // Has to run before the export, which must see the damaged folder. It also works out the
        // expected boxes while the files are in that state.
        const QList<Box> expected = breakFolder(folder);
        const QString file = exported(folder);
        QVERIFY(!file.isEmpty());
        BrowserPage page(browser_, kDesktop);
        QVERIFY(page.open(QUrl::fromLocalFile(file).toString()));

        // Compares number, order, kind and text of the boxes at once.
        QCOMPARE(startUpBoxes(page), expected);
        // An empty info stands for page 1's own.
        QCOMPARE(text(page, QStringLiteral("#info")),
                 info.isEmpty() ? slotText(folder + QStringLiteral("/source.nvk"), 17) : info);
        QCOMPARE(pictureShown(page), picture);
        // Every picture shown has decoded; a converted one is a PNG of its own size at most.
        QVERIFY(page.waitUntil(
            QStringLiteral("[...document.querySelectorAll('#obl img')].every((i) => i.hidden ||"
                           " (i.complete && i.naturalWidth > 0))")));
        if (picture.endsWith(QLatin1String(".bmp"))) {
            // A bitmap of 400 by 200 is drawn 297 wide, and 200 * 297 / 400 = 148.5 gives 148. The
            // embedded PNG keeps the full 400 by 200; "data:image/png" is 14 characters long.
            QCOMPARE(page.evaluate(QStringLiteral("[picture.naturalWidth, picture.naturalHeight,"
                                                  " picture.offsetWidth, picture.offsetHeight,"
                                                  " picture.src.slice(0, 14)]"))
                         .toArray(),
                     (QJsonArray{400, 200, 297, 148, QStringLiteral("data:image/png")}));
        }
        // The reader draws a JPEG's pixels as they lie, whatever its camera wrote.
        if (picture.endsWith(QLatin1String("turned.jpg"))) {
            // A browser that followed the orientation would swap the sides and report 32 by 64.
            // The address shows that the file stays a JPEG, and the equal sizes show that a small
            // picture is not enlarged.
            QCOMPARE(page.evaluate(QStringLiteral("[picture.naturalWidth, picture.naturalHeight,"
                                                  " picture.offsetWidth, picture.offsetHeight,"
                                                  " picture.src.slice(0, 15)]"))
                         .toArray(),
                     (QJsonArray{64, 32, 64, 32, QStringLiteral("data:image/jpeg")}));
        }
    }

    // A page button whose page fails shows the reader's text and changes nothing else.
    void pageButtonsAsTheReader_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("pageFile");
        QTest::addColumn<std::function<void(const QString&)>>("breakPage");
        QTest::newRow("a folder") << QStringLiteral("next") << QStringLiteral("source2.nvk")
                                  << std::function([](const QString& path) {
                                         // A directory takes the file's name, so the page exists
                                         // for the quiz but cannot be loaded.
                                         QFile::remove(path);
                                         QDir().mkpath(path);
                                     });
        QTest::newRow("over the capacity")
            << QStringLiteral("Button5") << QStringLiteral("source7.nvk")
            << std::function([](const QString& path) {
                   QFile file(path);
                   file.open(QIODevice::WriteOnly);
                   // One mebibyte for each write, so the large file is made without holding it in
                   // memory whole.
                   const QByteArray line(1 << 20, 'a');
                   // Stops only once the size has passed the capacity, by one chunk at most. With
                   // a capacity of exactly 3 MiB it would write four times, since a file of just
                   // that size may still load.
                   for (std::size_t written = 0;
                        written <= tovrin::ProjectDocument::kDefaultCapacity;
                        written += static_cast<std::size_t>(line.size())) {
                       file.write(line);
                   }
               });
    }

    void pageButtonsAsTheReader() {
        QFETCH(QString, button);
        QFETCH(QString, pageFile);
        QFETCH(std::function<void(const QString&)>, breakPage);
        const QString folder = copyOfSample(QStringLiteral("page-") + QTest::currentDataTag());
        const QString path = folder + QLatin1Char('/') + pageFile;
        // Before both the reader's attempt and the export, so that both meet the same broken page.
        breakPage(path);
        // The reader's text, naming the page as the quiz does rather than by its full path.
        const QString failure =
            failureOf([&] {
                tovrin::ProjectDocument document;
                // Cuts the folder out of the quoted path, so that "<folder>/source2.nvk" becomes
                // "source2.nvk", the form in which the page's box names it.
                document.LoadFile(path.toStdString());
            }).replace(QLatin1Char('"') + folder + QLatin1Char('/'), QStringLiteral("\""));
        // An empty text would mean that the reader loads this page after all, and the row would
        // test nothing.
        QVERIFY(!failure.isEmpty());
        const QString file = exported(folder);
        // Comes after the export: the page carries its contents in itself, so what happens in the
        // folder from here on does not reach it.
        QFile::remove(path);
        QVERIFY(!file.isEmpty());
        BrowserPage page(browser_, kDesktop);
        QVERIFY(page.open(QUrl::fromLocalFile(file).toString()));
        // Only the start message: a broken further page must stay unnoticed until its button is
        // pressed.
        QCOMPARE(startUpBoxes(page).size(), 1);

        QVERIFY(page.click(QLatin1Char('#') + button));
        QCOMPARE(takeBox(page), (Box{QStringLiteral("error-box"), failure}));
        // The window still answers from page 1.
        QCOMPARE(text(page, QStringLiteral("#caption")),
                 slotText(kSampleQuiz + QStringLiteral("/source.nvk"), 1));
        // A caption left in place could hide a half-done switch, so an answer is tried as well.
        QVERIFY(page.click(QStringLiteral("#A")));
        QCOMPARE(takeBox(page)->text, slotText(kSampleQuiz + QStringLiteral("/source.nvk"), 11));
    }

    // A page the quiz does not have has no button; a page it has that fails keeps its button
    // (above).
    void onlyThePagesTheQuizHas() {
        const QString folder = copyOfSample(QStringLiteral("three-pages"));
        // Leaves pages 1 to 3, so of the page buttons only "next", for page 2, and "Button1", for
        // page 3, have a target.
        for (int page = 4; page <= 7; ++page) {
            QVERIFY(QFile::remove(folder + QStringLiteral("/source%1.nvk").arg(page)));
        }
        const QString file = exported(folder);
        QVERIFY(!file.isEmpty());
        BrowserPage page(browser_, kDesktop);
        QVERIFY(page.open(QUrl::fromLocalFile(file).toString()));
        QCOMPARE(startUpBoxes(page).size(), 1);
        // `:scope >` takes direct children only, which leaves out buttons nested deeper, such as
        // those of the player's strip. The ids come in document order, D before C.
        QCOMPARE(page.evaluate(QStringLiteral("[...client.querySelectorAll(':scope > button')]"
                                              ".map((b) => b.id).join()"))
                     .toString(),
                 QStringLiteral("A,B,D,C,next,Button1"));
        const QStringList buttons = page.accessibleNames(QStringLiteral("button"));
        QVERIFY(buttons.contains(QStringLiteral("Третья страница")));
        QVERIFY(!buttons.contains(QStringLiteral("Четвертая страница")));
        // The button that remains must still lead to its own page, not to a neighbour's after the
        // others were dropped.
        QVERIFY(page.click(QStringLiteral("#Button1")));
        QCOMPARE(takeBox(page)->text, slotText(folder + QStringLiteral("/source3.nvk"), 2));
    }

    // Page texts that look like markup are shown as the characters they are, and run nothing.
    void hostileTextsStayText() {
        const QString folder = copyOfSample(QStringLiteral("hostile"));
        const QString source = folder + QStringLiteral("/source.nvk");
        // Each text tries to leave a different place: an element, a dialog, a script block, an
        // attribute, a comment. The names in double braces look like fields of a template and must
        // come out unexpanded.
        const QStringList texts{
            QStringLiteral("<script>alert(1)</script>"),
            QStringLiteral("</dialog><b>жирный</b><img src=x onerror=alert(2)>"),
            QStringLiteral("</script><script>alert(3)</script>{{script}}"),
            QStringLiteral("\"><svg onload=alert(4)>"),
            QStringLiteral("<!-- {{quiz}} -->"),
        };
        // Runs parallel to `texts`: the caption, the start message, answer A, A's response and the
        // info text. A text added above needs a slot here.
        const std::size_t slotOf[] = {1, 2, 3, 11, 17};
        for (int i = 0; i < texts.size(); ++i) {
            setSlot(source, slotOf[i], texts[i]);
        }
        // A picture's name goes into an attribute: it must stay inside it.
        const QString pictureName = QStringLiteral("\"><img src=x onerror=alert(5)>.bmp");
        // Quotes and angle brackets are allowed in a Linux file name, so the file can really exist
        // and the picture is shown. The ending .bmp keeps it a known format.
        setSlot(source, 16, pictureName);
        tovrin::test::writeBytes(folder + QLatin1Char('/') + pictureName,
                                 tovrin::test::bitmapFile(QSize(20, 10), Qt::red));
        const QString file = exported(folder);
        QVERIFY(!file.isEmpty());
        BrowserPage page(browser_, kDesktop);
        QVERIFY(page.open(QUrl::fromLocalFile(file).toString()));

        QCOMPARE(startUpBoxes(page), (QList<Box>{Box{QStringLiteral("message-box"), texts[1]}}));
        // The alt text gives back the name in full; a quote that ended the attribute early would
        // cut it off at the start.
        QCOMPARE(pictureShown(page), pictureName);
        QCOMPARE(text(page, QStringLiteral("#caption")), texts[0]);
        QCOMPARE(text(page, QStringLiteral("#A")), texts[2]);
        QVERIFY(page.click(QStringLiteral("#A")));
        QCOMPARE(takeBox(page)->text, texts[3]);
        // Two scripts belong to the page itself and the one image is the quiz's picture. A text
        // taken as markup would raise one of the three numbers.
        QCOMPARE(page.evaluate(QStringLiteral(
                                   "[document.scripts.length,"
                                   " document.querySelectorAll('b, [onerror], [onload]').length,"
                                   " document.querySelectorAll('img').length]"))
                     .toArray(),
                 (QJsonArray{2, 0, 1}));
        // An alert from any of the texts would be on this list, including one that ran before the
        // checks above.
        QVERIFY(page.javascriptDialogs().isEmpty());
    }
};

// No GUI application object is needed: the browser draws the pages, and the test only reads and
// writes image files.
QTEST_GUILESS_MAIN(TestWebPage)
#include "test_web_page.moc"
