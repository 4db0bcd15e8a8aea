// SPDX-License-Identifier: GPL-2.0-or-later
// The quiz as a SCORM 1.2 package (nvexport --scorm): the zip and its manifest read with
// libzip, and its page played in Debian's chromium inside a learning platform's frame whose API
// is scorm-again's SCORM 1.2 runtime, as a platform such as Moodle runs it: the pupil's record
// ends "completed" once every page was answered on, "incomplete" before, with a session time.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <map>

#include "devtools_browser.h"
#include "zip_contents.h"

using tovrin::test::BrowserPage;
using tovrin::test::DevToolsBrowser;
using tovrin::test::scriptString;
using tovrin::test::zipContents;

namespace {

// The build passes this folder in as a string literal. It is only read here: initTestCase copies
// its files and exports the copy.
const QString kSampleQuiz = QStringLiteral(TOVRIN_QUIZ_DIR);
// The macro must expand to a plain string literal, because the compiler joins it to the path that
// follows it.
const QString kRuntime =
    QStringLiteral(TOVRIN_BROWSER_TOOLS "/node_modules/scorm-again/dist/scorm12.min.js");

// The platform's frame: scorm-again's API in the top window, every call the page makes on it
// recorded in `calls` ("LMSInitialize", "cmi.core.lesson_status=incomplete", ...).
const QString kPlatform = QStringLiteral(
    "window.calls = []; window.API = new Scorm12API({logLevel: 5});"
    " for (const name of ['LMSInitialize', 'LMSCommit', 'LMSFinish'])"
    " API.on(name, () => calls.push(name));"
    " API.on('LMSSetValue.cmi.*', (element, value) => calls.push(element + '=' + value));");

}  // namespace

// initTestCase exports the quiz once in each form, and the tests only read those two files. Each
// playing test opens its own BrowserPage and platform, so the `calls` of one test never reach
// another.
class TestScormPackage : public QObject {
    Q_OBJECT

private:
    DevToolsBrowser browser_;
    // Holds the copied quiz and both exports, and deletes them when the test object is destroyed.
    QTemporaryDir work_;
    QString folder_;
    // The same quiz exported without --scorm: the yardstick for the package's size, and the page
    // that must leave a platform's API alone.
    QString plainPage_;
    QString package_;

    // Returns what nvexport printed. An empty string stands for a failure, so a caller can only
    // tell success from a run that prints something.
    static QString exported(const QStringList& arguments) {
        QProcess nvexport;
        nvexport.start(QStringLiteral(TOVRIN_NVEXPORT), arguments);
        // The wait comes first: it is also false when the program could not be started, and an
        // exit code means something only once the process has ended. The limit is 60 seconds.
        if (!nvexport.waitForFinished(60000) || nvexport.exitCode() != 0) {
            qWarning() << nvexport.readAllStandardError();
            return {};
        }
        return QString::fromUtf8(nvexport.readAllStandardOutput());
    }

    // The page in a frame filling the viewport of a page that holds `platform`'s API.
    static bool openInPlatform(BrowserPage& page, const QByteArray& html, const QString& platform) {
        QFile runtime(kRuntime);
        if (!runtime.open(QIODevice::ReadOnly) || !page.open(QStringLiteral("about:blank"))) {
            return false;
        }
        QString error;
        // The order matters: the runtime defines Scorm12API, the platform script constructs it and
        // starts recording, and only then is the frame added. A frame added earlier could look for
        // the API before it is there, or make calls that nobody records.
        page.evaluate(QString::fromUtf8(runtime.readAll()), &error);
        page.evaluate(platform, &error);
        // A srcdoc frame has its parent's origin, so the quiz can reach the API in the window
        // above it and the tests can read into `sco.contentDocument`. The id makes the frame
        // reachable as the global `sco`. scriptString turns the whole page into one script
        // literal.
        page.evaluate(QStringLiteral("(() => { const frame = document.createElement('iframe');"
                                     " frame.id = 'sco'; frame.style.cssText = 'position: fixed;"
                                     " inset: 0; width: 100%; height: 100%; border: 0';"
                                     " frame.srcdoc = %1; document.body.append(frame); })()")
                          .arg(scriptString(QString::fromUtf8(html))),
                      &error);
        if (!error.isEmpty()) {
            qWarning() << error;
            return false;
        }
        // Returns with the start message still open, which is the state play() expects. The `?.`
        // lets the condition be false, rather than throw, while the frame has no document.
        return page.waitUntil(QStringLiteral("sco.contentDocument?.querySelector('dialog[open]')"));
    }

    // A click at the centre of an element of the framed page.
    static bool clickInFrame(BrowserPage& page, const QString& selector) {
        // The rectangle is measured in the frame's own viewport. The frame lies at the top left
        // corner without a border, so the same numbers serve as coordinates of the outer page: an
        // element at left 100, 40 wide, is clicked at x = 120.
        const QJsonArray centre =
            page.evaluate(
                    QStringLiteral("(() => { const e = sco.contentDocument.querySelector(%1);"
                                   " if (!e) return null; const r = e.getBoundingClientRect();"
                                   " return [r.left + r.width / 2, r.top + r.height / 2];"
                                   " })()")
                        .arg(scriptString(selector)))
                .toArray();
        // A selector that matches nothing gives null, which becomes an empty array. Without this
        // check the click would land at 0, 0.
        if (centre.size() != 2) {
            return false;
        }
        page.clickAt({centre[0].toDouble(), centre[1].toDouble()});
        // True says that the click was sent, not that it had an effect; callers wait for the
        // effect themselves.
        return true;
    }

    // Closes the box that shows next with its OK button.
    static bool closeBox(BrowserPage& page) {
        // The last wait matters as much as the click: until the box is gone, a caller waiting for
        // the next box would find this one again.
        return page.waitUntil(
                   QStringLiteral("sco.contentDocument.querySelector('dialog[open]')")) &&
               clickInFrame(page, QStringLiteral("dialog[open] .dialog-ok")) &&
               page.waitUntil(QStringLiteral("!sco.contentDocument.querySelector('dialog[open]')"));
    }

    // Past the start message, then an answer on page 1 and on each further page up to `pages`.
    static bool play(BrowserPage& page, int pages) {
        if (!closeBox(page) || !page.waitUntil(QStringLiteral("sco.contentDocument.body"
                                                              ".dataset.started"))) {
            return false;
        }
        // Entry i - 2 leads to page i: "next" to page 2, "Button1" to page 3, "Button5" to page 7.
        // `pages` may therefore be 7 at most.
        const QStringList buttons{"next", "Button1", "Button2", "Button3", "Button4", "Button5"};
        for (int i = 1; i <= pages; ++i) {
            // Page 1 is already showing. Each further page opens with its own start message, which
            // has to be closed before an answer can be clicked.
            if (i > 1 &&
                !(clickInFrame(page, QLatin1Char('#') + buttons[i - 2]) && closeBox(page))) {
                return false;
            }
            // The answer opens its response box; closing it leaves the page ready for the next
            // button.
            if (!clickInFrame(page, QStringLiteral("#A")) || !closeBox(page)) {
                return false;
            }
        }
        return true;
    }

    // The recorded calls so far, in the order they were made. The tests cut this list by position,
    // so one extra call anywhere makes them fail.
    static QStringList calls(BrowserPage& page) {
        return page.evaluate(QStringLiteral("calls")).toVariant().toStringList();
    }

private slots:
    void initTestCase() {
        QVERIFY(work_.isValid());
        // Skipping in initTestCase skips every test of the class, so a machine without the runtime
        // reports a skip and not failures.
        if (!QFile::exists(kRuntime)) {
            QSKIP("The browser tools are not installed: run scripts/browser_tools.sh");
        }
        // start() gives back a text only when it failed; failing here keeps the tests from running
        // without a browser.
        if (const auto failure = browser_.start()) {
            QFAIL(qPrintable(*failure));
        }
        folder_ = work_.filePath(QStringLiteral("quiz"));
        QVERIFY(QDir().mkpath(folder_));
        for (const QString& file : QDir(kSampleQuiz).entryList(QDir::Files)) {
            QVERIFY(QFile::copy(kSampleQuiz + QLatin1Char('/') + file,
                                folder_ + QLatin1Char('/') + file));
        }
        plainPage_ = work_.filePath(QStringLiteral("quiz.html"));
        package_ = work_.filePath(QStringLiteral("quiz.zip"));
        // Both exports come from the same folder, so packageHoldsTheManifestAndThePage can put
        // their difference in size down to the packaging.
        QVERIFY(!exported({folder_, plainPage_}).isEmpty());
        QVERIFY(exported({QStringLiteral("--scorm"), folder_, package_})
                    .contains(QStringLiteral("Пакет SCORM: ") + package_));
    }

    // The manifest a platform reads, and the page it names, in a package at most 4 KiB larger
    // than the page alone.
    void packageHoldsTheManifestAndThePage() {
        const auto files = zipContents(package_);
        // Exactly two entries: with the two names checked below, nothing else can be in the
        // package.
        QCOMPARE(files.size(), std::size_t{2});
        QVERIFY(files.contains(QStringLiteral("imsmanifest.xml")));
        QVERIFY(files.contains(QStringLiteral("index.html")));
        QVERIFY(QFileInfo(package_).size() <= QFileInfo(plainPage_).size() + 4096);

        QXmlStreamReader manifest(files.at(QStringLiteral("imsmanifest.xml")));
        // The names of the elements open at this point, outermost first. A start element adds its
        // name and an end element takes it off, so joining them gives a key such as
        // "manifest/resources/resource".
        QStringList path;
        std::map<QString, QStringList> texts;
        std::map<QString, int> counts;
        QStringList hrefs;
        // The loop also ends at malformed XML, because atEnd() turns true after an error.
        // hasError() below tells that case from a manifest read to its end.
        while (!manifest.atEnd()) {
            manifest.readNext();
            if (manifest.isStartElement()) {
                path << manifest.name().toString();
                ++counts[path.join(QLatin1Char('/'))];
                for (const QXmlStreamAttribute& attribute : manifest.attributes()) {
                    // Compares the local name, so an href is collected from any element, in
                    // document order.
                    if (attribute.name() == QLatin1String("href")) {
                        hrefs << attribute.value().toString();
                    }
                }
                if (manifest.name() == QLatin1String("resource")) {
                    // Looked up by namespace address and not by prefix, so the manifest may bind
                    // any prefix to it.
                    QCOMPARE(manifest.attributes()
                                 .value(QStringLiteral("http://www.adlnet.org/xsd/adlcp_rootv1p2"),
                                        QStringLiteral("scormtype"))
                                 .toString(),
                             QStringLiteral("sco"));
                }
            } else if (manifest.isCharacters() && !manifest.isWhitespace()) {
                // Indentation between elements is left out; otherwise the parents would gather
                // texts of blanks.
                texts[path.join(QLatin1Char('/'))] << manifest.text().toString();
            } else if (manifest.isEndElement()) {
                path.removeLast();
            }
        }
        QVERIFY2(!manifest.hasError(), qPrintable(manifest.errorString()));
        // Comparing with a list of one entry checks the text and that it occurs once. A missing
        // path yields an empty list, so it fails the comparison too.
        QCOMPARE(texts[QStringLiteral("manifest/metadata/schema")], QStringList{"ADL SCORM"});
        QCOMPARE(texts[QStringLiteral("manifest/metadata/schemaversion")], QStringList{"1.2"});
        QCOMPARE(counts[QStringLiteral("manifest/organizations/organization")], 1);
        QCOMPARE(counts[QStringLiteral("manifest/organizations/organization/item")], 1);
        QCOMPARE(counts[QStringLiteral("manifest/resources/resource")], 1);
        // Named by the quiz's caption, its page's address relative to the package.
        QCOMPARE(texts[QStringLiteral("manifest/organizations/organization/item/title")],
                 QStringList{QStringLiteral("География России — вопрос 1 из 7")});
        QCOMPARE(hrefs, (QStringList{"index.html", "index.html"}));
    }

    // Played through: "incomplete" at once, "completed" when the last page was answered on, then
    // at "Выход" the session's time, a commit and the end.
    void playedThroughIsCompleted() {
        BrowserPage page(browser_, QSize(1280, 800));
        QVERIFY(openInPlatform(page, zipContents(package_).at(QStringLiteral("index.html")),
                               kPlatform));
        // The start message is still open here, so these three calls were made before the pupil
        // did anything.
        QCOMPARE(calls(page).mid(0, 3),
                 (QStringList{"LMSInitialize", "cmi.core.lesson_status=incomplete", "LMSCommit"}));
        // Six of the quiz's seven pages: one short of completion.
        QVERIFY(play(page, 6));
        QVERIFY(!calls(page).contains(QStringLiteral("cmi.core.lesson_status=completed")));
        // Opens page 7 and closes its start message. Page 7 is then answered with B, where play()
        // uses A.
        QVERIFY(clickInFrame(page, QStringLiteral("#Button5")) && closeBox(page));
        QVERIFY(clickInFrame(page, QStringLiteral("#B")) && closeBox(page));
        // Everything after the first three calls. That only these two follow also shows that
        // answering pages 1 to 6 reported nothing.
        QCOMPARE(calls(page).mid(3),
                 (QStringList{"cmi.core.lesson_status=completed", "LMSCommit"}));
        QVERIFY(clickInFrame(page, QStringLiteral("#N1")));
        QVERIFY(clickInFrame(page, QStringLiteral("#N3")));
        QVERIFY(page.waitUntil(QStringLiteral("calls.includes('LMSFinish')")));
        // Skips the three calls of the start and the two of the completion, 3 + 2 = 5.
        const QStringList ending = calls(page).mid(5);
        QCOMPARE(ending.size(), 3);
        // Four digits of hours, then minutes, seconds and hundredths: one minute and 7.25 seconds
        // reads 0000:01:07.25.
        QVERIFY2(
            QRegularExpression(QStringLiteral(R"(^cmi\.core\.session_time=\d{4}:\d\d:\d\d\.\d\d$)"))
                .match(ending[0])
                .hasMatch(),
            qPrintable(ending[0]));
        QCOMPARE(ending.mid(1), (QStringList{"LMSCommit", "LMSFinish"}));
        // Read from the runtime's own record after the end, not from the list of calls, to show
        // that the status was accepted and kept.
        QCOMPARE(page.evaluate(QStringLiteral("API.cmi.core.lesson_status")).toString(),
                 QStringLiteral("completed"));
    }

    // Left after two pages: the record stays "incomplete", with the session's time, and ends.
    void halfPlayedIsIncomplete() {
        BrowserPage page(browser_, QSize(1280, 800));
        QVERIFY(openInPlatform(page, zipContents(package_).at(QStringLiteral("index.html")),
                               kPlatform));
        QVERIFY(play(page, 2));
        // Taking the frame out discards its document, so the page has to report while being left,
        // with no click on its exit.
        page.evaluate(QStringLiteral("sco.remove()"));
        QVERIFY(page.waitUntil(QStringLiteral("calls.includes('LMSFinish')")));
        const QStringList record = calls(page);
        QVERIFY2(!record.contains(QStringLiteral("cmi.core.lesson_status=completed")),
                 qPrintable(record.join(QLatin1Char(' '))));
        // Leaving may set off more than one event in a page; the session time must still be
        // reported once.
        QVERIFY(record.filter(QStringLiteral("cmi.core.session_time=")).size() == 1);
        QCOMPARE(record.last(), QStringLiteral("LMSFinish"));
        QCOMPARE(page.evaluate(QStringLiteral("API.cmi.core.lesson_status")).toString(),
                 QStringLiteral("incomplete"));
    }

    // A platform whose API throws or refuses, and a page made to stand alone, leave the quiz to
    // play as it plays without a platform.
    void playsWithoutAWorkingPlatform_data() {
        QTest::addColumn<bool>("packaged");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("record");
        // Each function notes its name before it throws, so even a failed attempt shows in
        // `calls`.
        const QString throwing = QStringLiteral(
            "window.calls = []; const fail = (name) => () => { calls.push(name);"
            " throw new Error('down'); }; window.API = Object.fromEntries(['LMSInitialize',"
            " 'LMSGetValue', 'LMSSetValue', 'LMSCommit', 'LMSFinish'].map((n) => [n, fail(n)]));");
        // The answer is the text 'false', as SCORM functions return strings. JavaScript counts any
        // non-empty string as true, so a page that tested it as a boolean would take the refusal
        // for success.
        const QString refusing = QStringLiteral(
            "window.calls = []; const no = (name) => () => { calls.push(name); return 'false'; };"
            " window.API = Object.fromEntries(['LMSInitialize', 'LMSGetValue', 'LMSSetValue',"
            " 'LMSCommit', 'LMSFinish'].map((n) => [n, no(n)]));");
        // One entry is the whole expected record: after a failed LMSInitialize the page must not
        // call the API again, not even at the end.
        QTest::newRow("the API throws") << true << throwing << QStringList{"LMSInitialize"};
        QTest::newRow("the API refuses") << true << refusing << QStringList{"LMSInitialize"};
        // The API works here, so an empty record shows that the page never tried to use it.
        QTest::newRow("a page made to stand alone") << false << kPlatform << QStringList{};
    }
    void playsWithoutAWorkingPlatform() {
        QFETCH(bool, packaged);
        QFETCH(QString, platform);
        QFETCH(QStringList, record);
        QFile plain(plainPage_);
        QVERIFY(plain.open(QIODevice::ReadOnly));
        const QByteArray html =
            packaged ? zipContents(package_).at(QStringLiteral("index.html")) : plain.readAll();
        BrowserPage page(browser_, QSize(1280, 800));
        QVERIFY(openInPlatform(page, html, platform));
        QVERIFY(play(page, 2));
        QVERIFY(clickInFrame(page, QStringLiteral("#N1")));
        QVERIFY(clickInFrame(page, QStringLiteral("#N3")));
        // LMSFinish cannot mark the end in these rows, so the page's own closing view is awaited
        // before the calls are compared.
        QVERIFY(
            page.waitUntil(QStringLiteral("!sco.contentDocument.getElementById('ended')"
                                          ".hidden")));
        QCOMPARE(calls(page), record);
    }
};

// Runs without a GUI application object: the pages are drawn by the browser's process, so the test
// itself needs no display.
QTEST_GUILESS_MAIN(TestScormPackage)
#include "test_scorm_package.moc"
