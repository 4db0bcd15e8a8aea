// SPDX-License-Identifier: GPL-2.0-or-later
// What a new user does with the installed kit, started as the desktop's menu starts it: a fresh
// home folder, a Russian locale, a private X display with a window manager, the accessibility
// bus and the sound server. In the editor, from the keyboard, on the sample quiz: "Проверить
// викторину" finds nothing, "Играть" shows the unsaved page in the reader, whose "Оформление"
// offers its themes, "Сохранить как веб-страницу…" writes a page; nvexport writes one too;
// both pages play page 1 in Debian's chromium with the quiz's own picture and music, no error
// box, the reader's places and a theme; the manual pages render. The kit is installed
// into a staging prefix first, unless TOVRIN_PREFIX names one already installed (the .deb).
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>

#include "accessibility_bus.h"
#include "cp1251.h"
#include "desktop.h"
#include "devtools_browser.h"
#include "installed_kit.h"
#include "project_document.h"

using tovrin::e2e::AccessibilityBus;
using tovrin::e2e::AccessibleNode;
using tovrin::e2e::boxText;
using tovrin::e2e::Desktop;
using tovrin::e2e::shownBox;
using tovrin::e2e::ShownWindow;
using tovrin::test::BrowserPage;
using tovrin::test::DevToolsBrowser;
using tovrin::test::InstalledKit;

namespace {

const QString kEditor = QStringLiteral("nveditor");
const QString kReader = QStringLiteral("nvreader");
const QString kEditorTitle = QStringLiteral("Tovrin Engine");

// Slot `slot` of a page file, as the programs show it.
QString slotOf(const QString& page, std::size_t slot) {
    tovrin::ProjectDocument document;
    document.LoadFile(page.toStdString());
    return QString::fromStdString(tovrin::cp1251::toUtf8(document.LineAt(slot)));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The processes running the program `path`.
QList<pid_t> processesOf(const QString& path) {
    const QString program = QFileInfo(path).canonicalFilePath();
    QList<pid_t> found;
    for (const QString& id : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (id.toInt() > 0 && QFileInfo("/proc/" + id + "/exe").symLinkTarget() == program) {
            found.append(id.toInt());
        }
    }
    return found;
}

}  // namespace

class TestUserJourneys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString missing = AccessibilityBus::missingTool();
        for (const char* tool : {"xdotool", "openbox", "man"}) {
            if (missing.isEmpty() && QStandardPaths::findExecutable(tool).isEmpty()) {
                missing = QString::fromLatin1(tool);
            }
        }
        if (!missing.isEmpty()) {
            QSKIP(qPrintable(missing + " is not installed"));
        }
        if (const auto failure = kit_.prepare()) {
            QFAIL(qPrintable(*failure));
        }
        if (const auto failure = browser_.start()) {
            QFAIL(qPrintable(*failure));
        }
        QVERIFY2(desktop_.start(Desktop::WindowManager::Openbox), "Xvfb or Openbox did not start");
        QVERIFY2(bus_.start(desktop_.display()), "the accessibility bus did not start");
    }
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        workspace_ = home_->path() + QStringLiteral("/TovrinEngine");
    }
    void cleanup() {
        // A reader the editor started is its own program; it must not outlive the test.
        for (const pid_t id : processesOf(kit_.program(kReader))) {
            ::kill(id, SIGKILL);
        }
        if (editor_) {
            editor_->kill();
            editor_->waitForFinished();
        }
        editor_.reset();
    }

    // F7 on the sample quiz: the reader's picture helper, music module and fonts are found
    // where the kit is installed, so nothing is found wrong.
    void editorChecksTheSampleQuiz() {
        const QString editor = openSampleInTheEditor();
        QVERIFY(!editor.isEmpty());
        QVERIFY(desktop_.keys(editor, {"F7"}));
        QStringList findings;
        const auto checked = bus_.waitFor(kEditor, [&](const AccessibleNode& program) {
            const auto list = program.find([](const AccessibleNode& node) {
                return node.name == QStringLiteral("Найденное при проверке");
            });
            if (!list) {
                return false;
            }
            findings.clear();
            for (const AccessibleNode& item : list->findAll(
                     [&](const AccessibleNode& node) { return node.role == "list item"; })) {
                findings.append(item.name);
            }
            return !findings.isEmpty() && !findings.contains(QStringLiteral("Идёт проверка…"));
        });
        QVERIFY2(checked, "no findings of the check on the bus");
        QCOMPARE(findings, QStringList{QStringLiteral("Ошибок не найдено")});
    }

    // F9 plays the quiz in compiled/ with the text in the view, unsaved, as its page 1.
    void editorPlaysTheUnsavedPage() {
        const QString editor = openSampleInTheEditor();
        QVERIFY(!editor.isEmpty());
        // The start message, slot 2, begins the third line (it wraps further on).
        QVERIFY(desktop_.keys(editor, {"ctrl+Home", "Down", "Down", "Home"}));
        QVERIFY(desktop_.type(editor, QStringLiteral("Now. ")));
        QVERIFY(desktop_.keys(editor, {"F9"}));
        const QString expected = "Now. " + slotOf(workspace_ + "/compiled/source.nvk", 2);
        const auto reader = bus_.waitFor(kReader, [&](const AccessibleNode& program) {
            const auto box = shownBox(program);
            return box && boxText(*box) == expected;
        });
        QVERIFY2(reader, qPrintable("the reader does not show " + expected));

        // The box answered, "Оформление" opened from the keyboard: its themes on the bus. (The
        // installed kit's root has no ImageMagick to take a picture of the window; the colours
        // are test_reader_window's and test_reader_and_page's.)
        const auto box = desktop_.waitForWindow([](const ShownWindow& window) {
            return window.name == QStringLiteral("Tovrin Engine Reader") &&
                   window.geometry.height() < 400;
        });
        QVERIFY2(box, "no window for the reader's box");
        QVERIFY(desktop_.keys(box->id, {"Return"}));
        QVERIFY(desktop_.waitUntilGone(box->id));
        const QString caption = slotOf(workspace_ + "/compiled/source.nvk", 1);
        const auto window =
            desktop_.waitForWindow([&](const ShownWindow& shown) { return shown.name == caption; });
        QVERIFY2(window, "no reader window");
        QVERIFY(desktop_.keys(window->id, {"alt", "Left", "Down"}));
        const QStringList themes{QStringLiteral("Красная тема"), QStringLiteral("Синяя тема"),
                                 QStringLiteral("Стандартная тема"), QStringLiteral("Черная тема"),
                                 QStringLiteral("Белая тема")};
        const auto menu = bus_.waitFor(kReader, [&](const AccessibleNode& program) {
            QStringList items;
            for (const AccessibleNode& item : program.findAll(
                     [](const AccessibleNode& node) { return node.role == "menu item"; })) {
                items.append(item.name);
            }
            return std::ranges::all_of(themes,
                                       [&](const QString& theme) { return items.contains(theme); });
        });
        QVERIFY2(menu, "the reader's themes are not on the bus");
    }

    // F6: the sample quiz's pages on the bus; page 2, opened from the keyboard, becomes the text,
    // and Ctrl+S writes it into page 2's file, not page 1's.
    void editorOpensAndSavesAQuizPage() {
        const QString editor = openSampleInTheEditor();
        QVERIFY(!editor.isEmpty());
        const QString compiled = workspace_ + "/compiled";
        const QByteArray pageOne = readFile(compiled + "/source.nvk");
        QVERIFY(desktop_.keys(editor, {"F6"}));
        const QStringList expected{"1. " + slotOf(compiled + "/source.nvk", 1) + " — в редакторе",
                                   "2. " + slotOf(compiled + "/source2.nvk", 1)};
        QStringList pages;
        const auto listed = bus_.waitFor(kEditor, [&](const AccessibleNode& program) {
            const auto list = program.find([](const AccessibleNode& node) {
                return node.name == QStringLiteral("Страницы викторины") && node.role == "list";
            });
            pages.clear();
            for (const AccessibleNode& item : list ? list->findAll([](const AccessibleNode& node) {
                     return node.role == "list item";
                 })
                                                   : QList<AccessibleNode>{}) {
                pages.append(item.name);
            }
            return pages.mid(0, 2) == expected;
        });
        QVERIFY2(listed, qPrintable("the quiz's pages on the bus: " + pages.join(" | ")));
        const auto window = desktop_.waitForWindow([](const ShownWindow& shown) {
            return shown.name == QStringLiteral("Страницы викторины");
        });
        QVERIFY2(window, "no window of the quiz's pages");
        QVERIFY(desktop_.keys(window->id, {"Down", "Return"}));
        const QString pageTwo =
            QString::fromStdString(
                tovrin::cp1251::toUtf8(readFile(compiled + "/source2.nvk").toStdString()))
                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const auto opened = bus_.waitFor(kEditor, [&](const AccessibleNode& program) {
            const auto view = program.named("text", QStringLiteral("Текст проекта"));
            return view && view->text == pageTwo;
        });
        QVERIFY2(opened, "page 2 is not the text");
        QVERIFY(desktop_.type(editor, QStringLiteral("!")));
        QVERIFY(desktop_.keys(editor, {"ctrl+s"}));
        QVERIFY(QTest::qWaitFor([&] { return readFile(compiled + "/source2.nvk").startsWith("!"); },
                                10000));
        QCOMPARE(readFile(compiled + "/source.nvk"), pageOne);
    }

    // "Сервис" → "Сохранить как веб-страницу…" from the keyboard, the name it offers taken.
    void editorSavesTheQuizAsAWebPage() {
        const QString editor = openSampleInTheEditor();
        QVERIFY(!editor.isEmpty());
        // The menu bar, the menu before its last ("Викторина"), that menu's last item.
        QVERIFY(desktop_.keys(editor, {"alt", "Left", "Left", "Down", "Up", "Return"}));
        const auto dialog = desktop_.waitForWindow([](const ShownWindow& window) {
            return window.name == QStringLiteral("Сохранить как веб-страницу");
        });
        QVERIFY2(dialog, "no dialog to save the web page");
        QVERIFY(desktop_.keys(dialog->id, {"Return"}));

        const QString compiled = workspace_ + "/compiled";
        const QString page = home_->path() + "/" + slotOf(compiled + "/source.nvk", 1) + ".html";
        const auto saved = bus_.waitFor(kEditor, [&](const AccessibleNode& program) {
            const auto box = shownBox(program);
            return box && boxText(*box).startsWith(QStringLiteral("Веб-страница"));
        });
        QVERIFY2(saved, "no box after saving the web page");
        QCOMPARE(boxText(*shownBox(*saved)), "Веб-страница сохранена: " + page);
        playsPageOne(page, compiled);
    }

    // nvexport on the installed sample quiz, from the home folder.
    void nvexportSavesTheQuiz() {
        QProcess nvexport;
        nvexport.setProcessEnvironment(session(QProcessEnvironment::systemEnvironment()));
        nvexport.setWorkingDirectory(home_->path());
        nvexport.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        nvexport.start(kit_.program(QStringLiteral("nvexport")),
                       {kit_.data() + "/quiz", "викторина.html"});
        QVERIFY(nvexport.waitForFinished(60000));
        QCOMPARE(nvexport.exitCode(), 0);
        playsPageOne(home_->path() + "/викторина.html", kit_.data() + "/quiz");
    }

    void manualPagesRender_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("heading");
        for (const char* page : {"nveditor", "nvexport"}) {
            QTest::addRow("%s, English", page) << page << "en"
                                               << "NAME";
            QTest::addRow("%s, Russian", page) << page << "ru"
                                               << "ИМЯ";
        }
    }
    void manualPagesRender() {
        QFETCH(QString, page);
        QFETCH(QString, language);
        QFETCH(QString, heading);
        QProcess man;
        QProcessEnvironment environment = session(QProcessEnvironment::systemEnvironment());
        environment.insert("MANWIDTH", "80");
        environment.insert("MANPAGER", "cat");
        man.setProcessEnvironment(environment);
        // man searches its own paths by language; a staging prefix's folder is named.
        QStringList arguments{"--warnings", "-L", language, page};
        if (kit_.prefix() != QStringLiteral("/usr")) {
            const QString folder = kit_.prefix() + "/share/man";
            arguments = QStringList{"--warnings", "-M",
                                    language == "en" ? folder : folder + "/" + language, page};
        }
        man.start(QStringLiteral("man"), arguments);
        QVERIFY(man.waitForFinished(20000));
        QCOMPARE(QString::fromUtf8(man.readAllStandardError()), QString());
        QCOMPARE(man.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(man.readAllStandardOutput()).split(u'\n');
        QVERIFY2(lines.contains(heading), qPrintable(lines.mid(0, 5).join(u'\n')));
        QVERIFY(lines.value(0).startsWith(page.toUpper() + "(1)"));
    }

private:
    // The environment of a program started from the desktop's menu by this test's user.
    QProcessEnvironment session(QProcessEnvironment environment) const {
        environment = tovrin::test::sessionEnvironment(
            kit_, home_ ? home_->path() : QDir::tempPath(), desktop_.display(), environment);
        environment.insert("LANG", "ru_RU.UTF-8");
        environment.insert("LANGUAGE", "ru");
        environment.remove("LC_ALL");
        return environment;
    }

    // Starts the editor as its desktop entry does (the first start makes the workspace) and
    // opens the sample quiz's page 1 through "Проект" → "Открыть проект"; the editor's window.
    QString openSampleInTheEditor() {
        const QStringList command = kit_.desktopCommand(QStringLiteral("org.tovrin.Engine"));
        if (command.isEmpty()) {
            qWarning("no command in the editor's desktop entry");
            return {};
        }
        editor_ = std::make_unique<QProcess>();
        editor_->setProcessEnvironment(session(bus_.environment()));
        editor_->setWorkingDirectory(home_->path());
        editor_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor_->start(command.first(), command.mid(1));
        if (!editor_->waitForStarted()) {
            return {};
        }
        const auto shown = bus_.waitFor(kEditor, [](const AccessibleNode& program) {
            const auto view = program.named("text", QStringLiteral("Текст проекта"));
            return view && view->has("showing");
        });
        const auto window = desktop_.waitForWindow(
            [](const ShownWindow& window) { return window.name == kEditorTitle; });
        if (!shown || !window) {
            qWarning("no editor window");
            return {};
        }
        // "Проект" → "Открыть проект", the page's full name typed into Qt's dialog.
        const QString page = workspace_ + "/compiled/source.nvk";
        if (!desktop_.keys(window->id, {"alt", "Down", "Return"})) {
            return {};
        }
        const auto dialog = desktop_.waitForWindow([&](const ShownWindow& shownWindow) {
            return shownWindow.id != window->id && shownWindow.geometry.width() > 200 &&
                   shownWindow.name != kEditorTitle && shownWindow.name != kEditor;
        });
        if (!dialog || !desktop_.keys(dialog->id, {"ctrl+a"}) || !desktop_.type(dialog->id, page) ||
            !desktop_.keys(dialog->id, {"Return"})) {
            qWarning("no dialog to open the page in");
            return {};
        }
        QFile file(page);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QString text =
            QString::fromStdString(tovrin::cp1251::toUtf8(file.readAll().toStdString()))
                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const auto opened = bus_.waitFor(kEditor, [&](const AccessibleNode& program) {
            const auto view = program.named("text", QStringLiteral("Текст проекта"));
            return view && view->text == text;
        });
        if (!opened || !desktop_.giveFocus(window->id)) {
            qWarning("the editor does not show the sample's page 1");
            return {};
        }
        return window->id;
    }

    // The page plays the quiz in `folder` as the reader does, in the browser, offline: page 1's
    // start message and no other box, its caption and an answer's response, the quiz's picture
    // and music. It names no folder of the machine that made it.
    void playsPageOne(const QString& file, const QString& folder) {
        QFile html(file);
        QVERIFY2(html.open(QIODevice::ReadOnly), qPrintable(file));
        const QByteArray bytes = html.readAll();
        QVERIFY(!bytes.contains(home_->path().toUtf8()));
        QVERIFY(!bytes.contains(kit_.prefix().toUtf8() + "/"));

        const QString pageOne = folder + "/source.nvk";
        BrowserPage page(browser_, QSize(1280, 800));
        QVERIFY(page.isValid());
        QVERIFY(page.open(QUrl::fromLocalFile(file).toString()));
        const QString openBox = QStringLiteral(
            "(() => { const d = document.querySelector('dialog[open]');"
            " return d ? d.id + ': ' + d.querySelector('.dialog-text').textContent : ''; })()");
        QVERIFY(page.waitUntil(QStringLiteral("document.querySelector('dialog[open]')")));
        QCOMPARE(page.evaluate(openBox).toString(), "message-box: " + slotOf(pageOne, 2));
        QVERIFY(page.click(QStringLiteral("dialog[open] .dialog-ok")));
        QVERIFY(page.waitUntil(QStringLiteral("document.body.dataset.started")));
        // A box after the start message would be an error box: the music's, the picture's.
        QVERIFY(!page.waitUntil(QStringLiteral("document.querySelector('dialog[open]')"), 1000));
        QCOMPARE(page.evaluate(QStringLiteral("caption.textContent")).toString(),
                 slotOf(pageOne, 1));

        const QSize natural = QImageReader(folder + "/russia.jpg").size();
        QVERIFY(page.waitUntil(QStringLiteral("picture.complete && picture.naturalWidth > 0")));
        QCOMPARE(page.evaluate(QStringLiteral("[picture.alt, picture.naturalWidth,"
                                              " picture.naturalHeight]"))
                     .toArray(),
                 (QJsonArray{QStringLiteral("russia.jpg"), natural.width(), natural.height()}));
        QVERIFY(page.evaluate(QStringLiteral("music.src.startsWith('data:audio/mpeg;')")).toBool());
        QVERIFY(page.waitUntil(QStringLiteral("!music.paused && music.currentTime > 0.1")));

        // The answers stand A, B, D, C from the top, as in the reader; "Черная тема" paints
        // the window black.
        QCOMPARE(page.evaluate(QStringLiteral("[A, B, C, D].map((b) => b.offsetTop)")).toArray(),
                 (QJsonArray{8, 48, 128, 88}));
        QVERIFY(page.click(QStringLiteral("#N5")));
        QVERIFY(page.click(QStringLiteral("#N9")));
        QCOMPARE(
            page.evaluate(QStringLiteral("getComputedStyle(client).backgroundColor")).toString(),
            QStringLiteral("rgb(0, 0, 0)"));

        QVERIFY(page.click(QStringLiteral("#A")));
        QVERIFY(page.waitUntil(QStringLiteral("document.querySelector('dialog[open]')")));
        QCOMPARE(page.evaluate(openBox).toString(), "message-box: " + slotOf(pageOne, 11));
    }

    InstalledKit kit_;
    DevToolsBrowser browser_;
    Desktop desktop_;
    AccessibilityBus bus_;
    std::unique_ptr<QTemporaryDir> home_;
    QString workspace_;
    std::unique_ptr<QProcess> editor_;
};

QTEST_GUILESS_MAIN(TestUserJourneys)

#include "test_user_journeys.moc"
