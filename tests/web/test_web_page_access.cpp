// SPDX-License-Identifier: GPL-2.0-or-later
// The web page as pupils meet it, measured with tools nobody here wrote: axe-core's
// accessibility rules (WCAG 2.2 A and AA, and its best practice) in every state of the page at a
// phone's size and a desktop's, html-validate's rules on the page's markup, and the page on a
// phone (touch, a phone's viewport), at 320 pixels and at 200 % zoom, in Debian's chromium.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "devtools_browser.h"

using tovrin::test::BrowserPage;
using tovrin::test::DevToolsBrowser;

namespace {

const QString kSampleQuiz = QStringLiteral(TOVRIN_QUIZ_DIR);
const QString kTools = QStringLiteral(TOVRIN_BROWSER_TOOLS "/node_modules");

enum class Device { Desktop, Phone };

const QString kOpenBox = QStringLiteral("document.querySelector('dialog[open]')");
const QString kStarted = QStringLiteral("document.body.dataset.started");

// The names of the visible elements whose own text is under 16 CSS pixels.
const QString kSmallTexts = QStringLiteral(R"((() => {
    const small = new Set();
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
        const element = walker.currentNode.parentElement;
        if (!walker.currentNode.textContent.trim() || element.closest('script, style')) continue;
        const box = element.getBoundingClientRect();
        const style = getComputedStyle(element);
        if (box.width === 0 || box.height === 0 || style.visibility !== 'visible') continue;
        if (parseFloat(style.fontSize) < 16) small.add(element.id || element.className || element.tagName);
    }
    return [...small];
})())");

// The visible targets smaller than 44 × 44 CSS pixels, with their sizes.
const QString kSmallTargets = QStringLiteral(R"((() => {
    const small = [];
    for (const target of document.querySelectorAll('button, [role=menuitem], a[href]')) {
        const box = target.getBoundingClientRect();
        if (box.width === 0 || box.height === 0 || getComputedStyle(target).visibility !== 'visible') continue;
        if (box.width < 44 || box.height < 44) {
            small.push(`${target.id || target.ariaLabel || target.textContent} ${box.width}x${box.height}`);
        }
    }
    return small;
})())");

// Whether the element lies wholly inside the viewport.
QString onScreen(const QString& selector) {
    return QStringLiteral(
               "(() => { const r = document.querySelector('%1').getBoundingClientRect();"
               " return r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.5 &&"
               " r.bottom <= innerHeight + 0.5; })()")
        .arg(selector);
}

const QString kNoHorizontalScrolling =
    QStringLiteral("document.documentElement.scrollWidth <= innerWidth");

}  // namespace

class TestWebPageAccess : public QObject {
    Q_OBJECT

private:
    DevToolsBrowser browser_;
    QTemporaryDir work_;
    QString page_;
    QString axe_;

    static void setDevice(BrowserPage& page, Device device) {
        if (device == Device::Phone) {
            page.emulatePhone(QSize(390, 844), 3);
        } else {
            page.setViewport(QSize(1280, 800));
        }
    }

    // The rules axe-core finds broken in the page as it stands, each with the elements that
    // break it.
    QStringList axeViolations(BrowserPage& page) {
        if (!page.evaluate(QStringLiteral("typeof axe === 'object'")).toBool()) {
            QString error;
            page.evaluate(axe_, &error);
            if (!error.isEmpty()) {
                return {QStringLiteral("axe did not load: ") + error};
            }
        }
        QString error;
        const QJsonArray violations =
            page.evaluate(QStringLiteral(
                              "axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a',"
                              " 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice']}})"
                              ".then((r) => r.violations.map((v) => v.id + ': ' +"
                              " v.nodes.map((n) => n.target.join(' ')).join(', ')))"),
                          &error)
                .toArray();
        if (!error.isEmpty()) {
            return {QStringLiteral("axe failed: ") + error};
        }
        QStringList found;
        for (const QJsonValue& violation : violations) {
            found << violation.toString();
        }
        return found;
    }

    bool openPage(BrowserPage& page) {
        return page.isValid() && page.open(QUrl::fromLocalFile(page_).toString()) &&
               page.waitUntil(kOpenBox);
    }

    // The page opened and its start box closed, as it stands once the quiz has begun.
    bool openStartedPage(BrowserPage& page) {
        return openPage(page) && page.click(QStringLiteral("dialog[open] .dialog-ok")) &&
               page.waitUntil(kStarted);
    }

private slots:
    void initTestCase() {
        QVERIFY(work_.isValid());
        if (!QFile::exists(kTools + QStringLiteral("/axe-core/axe.min.js"))) {
            QSKIP("The browser tools are not installed: run scripts/browser_tools.sh");
        }
        QFile axe(kTools + QStringLiteral("/axe-core/axe.min.js"));
        QVERIFY(axe.open(QIODevice::ReadOnly));
        axe_ = QString::fromUtf8(axe.readAll());
        if (const auto failure = browser_.start()) {
            QFAIL(qPrintable(*failure));
        }
        const QString folder = work_.filePath(QStringLiteral("quiz"));
        QVERIFY(QDir().mkpath(folder));
        for (const QString& file : QDir(kSampleQuiz).entryList(QDir::Files)) {
            QVERIFY(QFile::copy(kSampleQuiz + QLatin1Char('/') + file,
                                folder + QLatin1Char('/') + file));
        }
        page_ = work_.filePath(QStringLiteral("quiz.html"));
        QProcess nvexport;
        nvexport.start(QStringLiteral(TOVRIN_NVEXPORT), {folder, page_});
        QVERIFY(nvexport.waitForFinished(60000));
        QVERIFY2(nvexport.exitCode() == 0, nvexport.readAllStandardError().constData());
    }

    // No rule broken in any state a pupil brings the page to.
    void axeFindsNothing_data() {
        QTest::addColumn<Device>("device");
        QTest::newRow("desktop 1280 × 800") << Device::Desktop;
        QTest::newRow("phone 390 × 844") << Device::Phone;
    }
    void axeFindsNothing() {
        QFETCH(Device, device);
        BrowserPage page(browser_, QSize(1280, 800));
        setDevice(page, device);
        QVERIFY(openPage(page));
        QCOMPARE(axeViolations(page), QStringList{});  // the start box

        QVERIFY(page.click(QStringLiteral("dialog[open] .dialog-ok")));
        QVERIFY(page.waitUntil(kStarted));
        QCOMPARE(axeViolations(page), QStringList{});  // page 1
        QVERIFY(page.click(QStringLiteral("#D")));
        QVERIFY(page.waitUntil(kOpenBox));
        QCOMPARE(axeViolations(page), QStringList{});  // a response box
        page.press(QStringLiteral("Escape"));
        QVERIFY(page.waitUntil(QLatin1Char('!') + kOpenBox));

        const QJsonArray themes =
            page.evaluate(QStringLiteral("[...document.querySelectorAll('[data-theme]')]"
                                         ".map((t) => t.id)"))
                .toArray();
        QCOMPARE(themes.size(), 5);
        for (const QJsonValue& theme : themes) {
            QVERIFY(page.click(QStringLiteral("#N5")));
            QVERIFY(page.click(QLatin1Char('#') + theme.toString()));
            QCOMPARE(axeViolations(page), QStringList{});
        }
        QVERIFY(page.click(QStringLiteral("#N1")));
        QVERIFY(page.waitUntil(QStringLiteral("!document.getElementById('N1-items').hidden")));
        QCOMPARE(axeViolations(page), QStringList{});  // an open menu
        QVERIFY(page.click(QStringLiteral("#N2")));
        QVERIFY(page.waitUntil(QStringLiteral("!ReaderScript.hidden")));
        QCOMPARE(axeViolations(page), QStringList{});  // the source view
    }

    // The page's markup breaks none of html-validate's recommended rules.
    void htmlValidateFindsNothing() {
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(QStringLiteral("node"),
                       {kTools + QStringLiteral("/html-validate/bin/html-validate.mjs"), page_});
        QVERIFY(validate.waitForFinished(60000));
        QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0,
                 validate.readAll().constData());
    }

    // On a phone the page reflows: nothing to scroll sideways, text of 16 pixels and more,
    // targets of 44, the boxes whole on screen and their OK tapped by a finger.
    void playsOnAPhone_data() {
        QTest::addColumn<QSize>("viewport");
        QTest::newRow("320 × 568") << QSize(320, 568);
        QTest::newRow("390 × 844") << QSize(390, 844);
    }
    void playsOnAPhone() {
        QFETCH(QSize, viewport);
        BrowserPage page(browser_, viewport);
        page.emulatePhone(viewport, 3);
        QVERIFY(openPage(page));
        QCOMPARE(page.evaluate(QStringLiteral("innerWidth")).toInt(), viewport.width());
        QVERIFY(page.evaluate(onScreen(QStringLiteral("dialog[open]"))).toBool());
        QCOMPARE(page.evaluate(kSmallTexts).toArray(), QJsonArray{});
        QCOMPARE(page.evaluate(kSmallTargets).toArray(), QJsonArray{});
        QVERIFY(page.tap(QStringLiteral("dialog[open] .dialog-ok")));
        QVERIFY(page.waitUntil(kStarted));

        QVERIFY(page.evaluate(kNoHorizontalScrolling).toBool());
        QCOMPARE(page.evaluate(kSmallTexts).toArray(), QJsonArray{});
        QCOMPARE(page.evaluate(kSmallTargets).toArray(), QJsonArray{});
        // The last page button, far down the column, answers a tap with its page's box.
        QVERIFY(page.tap(QStringLiteral("#Button5")));
        QVERIFY(page.waitUntil(kOpenBox));
        QVERIFY(page.evaluate(onScreen(QStringLiteral("dialog[open] .dialog-ok"))).toBool());
        QVERIFY(page.tap(QStringLiteral("dialog[open] .dialog-ok")));
        QVERIFY(page.waitUntil(QLatin1Char('!') + kOpenBox));
        // The menus open on screen, their items large enough for a finger.
        for (const QString& menu : {QStringLiteral("N1"), QStringLiteral("N5")}) {
            QVERIFY(page.tap(QLatin1Char('#') + menu));
            QVERIFY(page.waitUntil(
                QStringLiteral("!document.getElementById('%1-items').hidden").arg(menu)));
            QVERIFY(page.evaluate(onScreen(QLatin1Char('#') + menu + QStringLiteral("-items")))
                        .toBool());
            QCOMPARE(page.evaluate(kSmallTargets).toArray(), QJsonArray{});
            page.press(QStringLiteral("Escape"));
        }
        QVERIFY(page.evaluate(kNoHorizontalScrolling).toBool());
    }

    // Zoomed to 200 %, the text is at least twice as large on screen as it was (the height of its
    // first line in device pixels, whatever scales it), and the page still needs no sideways
    // scrolling.
    void zoomEnlargesTheText() {
        BrowserPage page(browser_, QSize(1280, 800));
        QVERIFY(openStartedPage(page));
        const QString devicePixels = QStringLiteral(
            "['A', 'info', 'question-text', 'caption'].map((id) => {"
            " const range = document.createRange();"
            " range.selectNodeContents(document.getElementById(id));"
            " return range.getClientRects()[0].height * devicePixelRatio; })");
        const QJsonArray before = page.evaluate(devicePixels).toArray();
        page.emulateZoom(QSize(1280, 800), 2);
        QVERIFY(page.waitUntil(QStringLiteral("devicePixelRatio === 2")));
        const QJsonArray after = page.evaluate(devicePixels).toArray();
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            QVERIFY2(after[i].toDouble() >= 2 * before[i].toDouble(),
                     qPrintable(QStringLiteral("%1: %2 → %3")
                                    .arg(i)
                                    .arg(before[i].toDouble())
                                    .arg(after[i].toDouble())));
        }
        QVERIFY(page.evaluate(kNoHorizontalScrolling).toBool());
    }

    // Tab goes through the controls in the order they are seen: down the page, and left to right
    // along a row.
    void focusFollowsWhatIsSeen_data() {
        QTest::addColumn<Device>("device");
        QTest::newRow("desktop 1280 × 800") << Device::Desktop;
        QTest::newRow("phone 390 × 844") << Device::Phone;
    }
    void focusFollowsWhatIsSeen() {
        QFETCH(Device, device);
        BrowserPage page(browser_, QSize(1280, 800));
        setDevice(page, device);
        QVERIFY(openStartedPage(page));
        page.evaluate(QStringLiteral("N1.focus()"));
        const QString where = QStringLiteral(
            "(() => { const e = document.activeElement; const r = e.getBoundingClientRect();"
            " return [e.id || e.ariaLabel, r.top + scrollY, r.left]; })()");
        QJsonArray previous = page.evaluate(where).toArray();
        QStringList order{previous[0].toString()};
        for (int i = 0; i < 12; ++i) {
            page.press(QStringLiteral("Tab"));
            const QJsonArray next = page.evaluate(where).toArray();
            order << next[0].toString();
            const double rise = previous[1].toDouble() - next[1].toDouble();
            const bool sameRow = qAbs(rise) < 12;
            QVERIFY2(sameRow ? next[2].toDouble() > previous[2].toDouble() : rise < 0,
                     qPrintable(order.join(QStringLiteral(", "))));
            previous = next;
        }
        QCOMPARE(order.mid(2, 4), (QStringList{"A", "B", "D", "C"}));
    }
};

QTEST_GUILESS_MAIN(TestWebPageAccess)
#include "test_web_page_access.moc"
