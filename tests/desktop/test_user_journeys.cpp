// SPDX-License-Identifier: GPL-2.0-or-later
// What a new user does with the installed kit, started as the desktop's menu starts it: a fresh
// home folder, a Russian locale, a private X display with a window manager, the accessibility
// bus and the sound server. In the editor: a new quiz of three pages made with a picture and
// music, played, exported, and its page 1 brought back from the version history. On the sample
// quiz, from the keyboard: "Проверить викторину" finds nothing, "Играть" shows the unsaved page
// in the reader, whose "Оформление" offers its themes, "Сохранить как веб-страницу…" writes a
// page; nvexport writes one too; both pages play page 1 in Debian's chromium with the quiz's own
// picture and music, no error box, the reader's places and a theme; the manual pages render. The
// kit is installed into a staging prefix first, unless TOVRIN_PREFIX names one already installed
// (the .deb).
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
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
#include <vector>

#include "accessibility_bus.h"
#include "cp1251.h"
#include "desktop.h"
#include "devtools_browser.h"
#include "installed_kit.h"
#include "project_document.h"
#include "wave_fixture.h"
#include "zip_contents.h"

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
// The names of the items of the list `name` in the program's tree, in order.
QStringList listItems(const AccessibleNode& program, const QString& name) {
    QStringList items;
    if (const auto list = program.named("list", name)) {
        for (const AccessibleNode& item :
             list->findAll([](const AccessibleNode& node) { return node.role == "list item"; })) {
            items.append(item.name);
        }
    }
    return items;
}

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
        QVERIFY2(answerReaderBox(), "no window for the reader's box");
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
            pages = listItems(program, QStringLiteral("Страницы викторины"));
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

    // A new user makes a quiz of three pages with only the quiz's commands, from the keyboard
    // and, where a screen reader would, the accessibility bus: a new quiz, two pages added, a
    // PNG picture and FLAC music taken in; the reader plays the three pages and no others; the
    // quiz becomes a web page; page 1, written over through Save project, comes back from the
    // version history.
    void editorMakesAQuizOfThreePages() {
        const QString editor = startTheEditor();
        QVERIFY(!editor.isEmpty());
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(QColor(40, 160, 90));
        QVERIFY(photo.save(home_->path() + "/klass.png"));
        const QString flac = home_->path() + "/pesnya.flac";
        // Three seconds of a quiet tone.
        QVERIFY(tovrin::test::writeFlac(flac, tovrin::test::quietTone(3 * 44100), 44100));

        // "Викторина" → "Новая викторина…", named in its box.
        QVERIFY(desktop_.keys(editor, {"alt", "Left", "Down", "Return"}));
        const auto named = desktop_.waitForWindow([](const ShownWindow& shown) {
            return shown.name == QStringLiteral("Новая викторина");
        });
        QVERIFY2(named, "no box to name the new quiz");
        QVERIFY(typeInto(named->id, QStringLiteral("Geografiya")));
        QVERIFY(desktop_.keys(named->id, {"Return"}));
        QVERIFY(listsPages({"1. TovrinEngine — в редакторе"}));
        // The quiz's folder, as its pages window names it: in the editor's working folder.
        QString quiz;
        QVERIFY(bus_.waitFor(kEditor, [&](const AccessibleNode& program) {
            const auto label = program.find([](const AccessibleNode& node) {
                return node.role == "label" && node.name.startsWith("Папка викторины: ");
            });
            quiz = label ? label->name.mid(QStringLiteral("Папка викторины: ").size()) : QString();
            return quiz.endsWith(QStringLiteral("/Geografiya"));
        }));
        QVERIFY2(QFileInfo::exists(quiz + "/source.nvk"), qPrintable(quiz));

        // Each page its own caption and start message, saved with Ctrl+S; pages 2 and 3 added
        // from the pages window, as a screen reader presses its button.
        for (int page = 1; page <= 3; ++page) {
            if (page > 1) {
                QVERIFY(press(QStringLiteral("Добавить страницу")));
                const QString added = quiz + QStringLiteral("/source%1.nvk").arg(page);
                QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(added); }, 10000));
                QVERIFY(showsText(
                    QString::fromStdString(tovrin::cp1251::toUtf8(readFile(added).toStdString()))));
            }
            QVERIFY(desktop_.giveFocus(editor));
            const QString number = QStringLiteral(" %1").arg(page);
            QVERIFY(desktop_.keys(editor, {"ctrl+Home", "Down", "End"}));
            QVERIFY(desktop_.type(editor, number));
            QVERIFY(desktop_.keys(editor, {"Down", "End"}));
            QVERIFY(desktop_.type(editor, number));
            QVERIFY(desktop_.keys(editor, {"ctrl+s"}));
            const QString file = quiz + (page == 1 ? QStringLiteral("/source.nvk")
                                                   : QStringLiteral("/source%1.nvk").arg(page));
            QVERIFY(QTest::qWaitFor(
                [&] { return slotOf(file, 2) == QStringLiteral("Start %1").arg(page); }, 10000));
        }
        QVERIFY(listsPages(
            {"1. TovrinEngine 1", "2. TovrinEngine 2", "3. TovrinEngine 3 — в редакторе"}));

        // "Вставить картинку…": the PNG becomes a JPEG in the quiz, named by page 1.
        QVERIFY(desktop_.giveFocus(editor));
        QVERIFY(desktop_.keys(editor,
                              {"alt", "Left", "Down", "Down", "Down", "Down", "Down", "Return"}));
        QVERIFY(chooseFile(QStringLiteral("Вставить картинку"), home_->path() + "/klass.png"));
        QCOMPARE(answerBox(editor), QStringLiteral("Картинка «klass.jpg» вставлена в викторину: её "
                                                   "называет строка 16 страницы 1."));
        QCOMPARE(QImageReader(quiz + "/klass.jpg").size(), QSize(400, 300));
        QCOMPARE(slotOf(quiz + "/source.nvk", 16), QStringLiteral("klass.jpg"));

        // "Выбрать музыку…": the FLAC, its length shown, becomes the quiz's music.wav.
        QVERIFY(desktop_.keys(
            editor, {"alt", "Left", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}));
        QVERIFY(chooseFile(QStringLiteral("Выбрать музыку"), flac));
        const auto preview = bus_.waitFor(kEditor, [](const AccessibleNode& program) {
            return program
                .find([](const AccessibleNode& node) {
                    return node.role == "label" &&
                           node.name.startsWith(QStringLiteral("«pesnya.flac», 0:03"));
                })
                .has_value();
        });
        QVERIFY2(preview, "no preview of the music on the bus");
        const auto previewBox = desktop_.waitForWindow([](const ShownWindow& shown) {
            return shown.name == QStringLiteral("Выбрать музыку");
        });
        QVERIFY(previewBox);
        QVERIFY(desktop_.keys(previewBox->id, {"Return"}));
        QCOMPARE(answerBox(editor),
                 QStringLiteral("Музыка викторины записана: %1/music.wav (0:03)").arg(quiz));

        // "Играть": the reader plays the three pages, and has no fourth.
        QVERIFY(desktop_.giveFocus(editor));
        QVERIFY(desktop_.keys(editor, {"F9"}));
        for (int page = 1; page <= 4; ++page) {
            if (page > 1) {
                const QString button = QStringList{"Вторая страница", "Третья страница",
                                                   "Четвертая страница"}[page - 2];
                const auto reader = bus_.waitFor(kReader, [&](const AccessibleNode& program) {
                    return !shownBox(program) && program.named("push button", button);
                });
                QVERIFY2(reader, qPrintable("no " + button + " in the reader"));
                QVERIFY(bus_.act(kReader, reader->named("push button", button)->path,
                                 QStringLiteral("Press")));
            }
            const auto shown = bus_.waitFor(kReader, [&](const AccessibleNode& program) {
                return shownBox(program).has_value();
            });
            QVERIFY2(shown, qPrintable(QStringLiteral("no box on page %1").arg(page)));
            const QString said = boxText(*shownBox(*shown));
            if (page <= 3) {
                QCOMPARE(said, QStringLiteral("Start %1").arg(page));
            } else {
                QVERIFY2(said.contains(QStringLiteral("source4.nvk")), qPrintable(said));
            }
            QVERIFY2(answerReaderBox(), "no window for the reader's box");
        }
        for (const pid_t id : processesOf(kit_.program(kReader))) {
            ::kill(id, SIGKILL);
        }

        // "Сохранить как веб-страницу…": the quiz being made, its three pages in it.
        QVERIFY(desktop_.giveFocus(editor));
        QVERIFY(desktop_.keys(editor, {"alt", "Left", "Left", "Down", "Up", "Up", "Return"}));
        const auto dialog = desktop_.waitForWindow([](const ShownWindow& window) {
            return window.name == QStringLiteral("Сохранить как веб-страницу");
        });
        QVERIFY2(dialog, "no dialog to save the web page");
        QVERIFY(desktop_.keys(dialog->id, {"Return"}));
        const QString page = home_->path() + "/TovrinEngine 3.html";
        QVERIFY(answerBox(editor).startsWith("Веб-страница сохранена: " + page));
        const QByteArray html = readFile(page);
        for (const char* start : {"Start 1", "Start 2", "Start 3"}) {
            QVERIFY2(html.contains(start), start);
        }
        QVERIFY(html.contains("data:image/jpeg;base64,"));
        QVERIFY(html.contains("data:audio/mpeg;base64,"));

        // "Проект" → "Сохранить проект" into page 1's file: written over with no question, as
        // the command always has; "Восстановить прежнюю версию…" brings page 1 back.
        const QByteArray pageOne = readFile(quiz + "/source.nvk");
        QVERIFY(desktop_.giveFocus(editor));
        QVERIFY(desktop_.keys(editor, {"alt", "Down", "Down", "Return"}));
        QVERIFY(chooseFile(QString(), quiz + "/source.nvk"));
        QVERIFY(
            QTest::qWaitFor([&] { return slotOf(quiz + "/source.nvk", 2) == "Start 3"; }, 10000));
        QVERIFY(desktop_.giveFocus(editor));
        QVERIFY(desktop_.keys(editor, {"alt", "Left", "Down", "Up", "Return"}));
        QStringList versions;
        const auto listed = bus_.waitFor(kEditor, [&](const AccessibleNode& program) {
            versions = listItems(program, QStringLiteral("Прежние версии"));
            return !versions.isEmpty();
        });
        QVERIFY2(listed, "no versions on the bus");
        // Newest first: the versions Save project kept after page 1's are of its other files.
        const auto ofPageOne =
            std::find_if(versions.begin(), versions.end(),
                         [&](const QString& v) { return v.contains(quiz + "/source.nvk,"); });
        QVERIFY2(ofPageOne != versions.end(), qPrintable(versions.join(" | ")));
        const auto choice = desktop_.waitForWindow([](const ShownWindow& window) {
            return window.name == QStringLiteral("Восстановить прежнюю версию");
        });
        QVERIFY(choice);
        QStringList downs(int(ofPageOne - versions.begin()), QStringLiteral("Down"));
        QVERIFY(desktop_.keys(choice->id, downs << QStringLiteral("Return")));
        QVERIFY(showsText(QString::fromStdString(tovrin::cp1251::toUtf8(pageOne.toStdString()))));
        QVERIFY(desktop_.giveFocus(editor));
        QVERIFY(desktop_.keys(editor, {"ctrl+s"}));
        QVERIFY(QTest::qWaitFor([&] { return readFile(quiz + "/source.nvk") == pageOne; }, 10000));
    }

    // "Сервис" → "Сохранить как веб-страницу…" from the keyboard, the name it offers taken.
    void editorSavesTheQuizAsAWebPage() {
        const QString editor = openSampleInTheEditor();
        QVERIFY(!editor.isEmpty());
        // The menu bar, the menu before its last ("Викторина"), that menu's last item but one.
        QVERIFY(desktop_.keys(editor, {"alt", "Left", "Left", "Down", "Up", "Up", "Return"}));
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

    // A quiz from a colleague with a page planted as a link to the user's private key: the
    // pages window says it is a link and reads nothing of it, and nvexport refuses the quiz,
    // naming the link, with nothing written and the key as it was.
    void aPlantedLinkReachesNothing() {
        const QString editor = startTheEditor();
        QVERIFY(!editor.isEmpty());
        QVERIFY(QDir(home_->path()).mkpath(".ssh"));
        const QString key = home_->path() + "/.ssh/id_ed25519";
        const QByteArray secret = "-----BEGIN OPENSSH PRIVATE KEY-----\nsecret\n";
        QFile keyFile(key);
        QVERIFY(keyFile.open(QIODevice::WriteOnly) && keyFile.write(secret) == secret.size());
        keyFile.close();
        const QString compiled = workspace_ + "/compiled";
        QVERIFY(QFile::remove(compiled + "/source2.nvk"));
        QVERIFY(QFile::link("../../.ssh/id_ed25519", compiled + "/source2.nvk"));

        QVERIFY(desktop_.keys(editor, {"F6"}));
        QStringList pages;
        const auto listed = bus_.waitFor(kEditor, [&](const AccessibleNode& program) {
            pages = listItems(program, QStringLiteral("Страницы викторины"));
            return pages.size() > 1 &&
                   pages[1] == QStringLiteral("2. (ссылка на другой файл: викторина её не читает)");
        });
        QVERIFY2(listed, qPrintable("the quiz's pages on the bus: " + pages.join(" | ")));

        QProcess nvexport;
        nvexport.setProcessEnvironment(session(QProcessEnvironment::systemEnvironment()));
        nvexport.setWorkingDirectory(home_->path());
        nvexport.start(kit_.program(QStringLiteral("nvexport")), {compiled, "викторина.html"});
        QVERIFY(nvexport.waitForFinished(60000));
        QCOMPARE(nvexport.exitCode(), 1);
        const QString said = QString::fromUtf8(nvexport.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("source2.nvk» — ссылка на другой файл")),
                 qPrintable(said));
        QVERIFY(!QFileInfo::exists(home_->path() + "/викторина.html"));
        QCOMPARE(readFile(key), secret);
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

        // The same quiz for a school's learning platform: the page in its package plays too.
        nvexport.start(kit_.program(QStringLiteral("nvexport")),
                       {"--scorm", kit_.data() + "/quiz", "викторина.zip"});
        QVERIFY(nvexport.waitForFinished(60000));
        QCOMPARE(nvexport.exitCode(), 0);
        const auto packed = tovrin::test::zipContents(home_->path() + "/викторина.zip");
        QVERIFY(packed.contains(QStringLiteral("imsmanifest.xml")));
        QVERIFY(packed.contains(QStringLiteral("index.html")));
        QFile page(home_->path() + "/из-пакета.html");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(packed.at(QStringLiteral("index.html")));
        page.close();
        playsPageOne(page.fileName(), kit_.data() + "/quiz");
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

    // Starts the editor as its desktop entry does (the first start makes the workspace); the
    // editor's window, once its text view is on the bus.
    QString startTheEditor() {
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
        return window->id;
    }

    // Whether the editor's text comes to be `text` (CR LF lines).
    bool showsText(QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QString shown;
        const auto found = bus_.waitFor(kEditor, [&](const AccessibleNode& program) {
            const auto view = program.named("text", QStringLiteral("Текст проекта"));
            shown = view ? view->text : QString();
            return view && view->text == text;
        });
        if (!found) {
            qWarning("the editor shows %s, not %s", qPrintable(shown), qPrintable(text));
        }
        return found.has_value();
    }

    // Whether the quiz's pages window comes to list `pages`.
    bool listsPages(const QStringList& pages) {
        QStringList listed;
        const auto found = bus_.waitFor(kEditor, [&](const AccessibleNode& program) {
            listed = listItems(program, QStringLiteral("Страницы викторины"));
            return listed == pages;
        });
        if (!found) {
            qWarning("the quiz's pages on the bus: %s", qPrintable(listed.join(" | ")));
        }
        return found.has_value();
    }

    // Presses the editor's button `name` through the bus, as a screen reader does.
    bool press(const QString& name) {
        const auto program = bus_.waitFor(kEditor, [&](const AccessibleNode& node) {
            return node.named("push button", name).has_value();
        });
        return program && bus_.act(kEditor, program->named("push button", name)->path,
                                   QStringLiteral("Press"));
    }

    // In Qt's file dialog titled `title` (any dialog but the editor when empty), the full name
    // typed and taken.
    bool chooseFile(const QString& title, const QString& path) {
        const auto dialog = desktop_.waitForWindow([&](const ShownWindow& shown) {
            return title.isEmpty() ? shown.geometry.width() > 200 && shown.name != kEditorTitle &&
                                         shown.name != kEditor &&
                                         shown.name != QStringLiteral("Страницы викторины")
                                   : shown.name == title;
        });
        return dialog && typeInto(dialog->id, path) && desktop_.keys(dialog->id, {"Return"}) &&
               desktop_.waitUntilGone(dialog->id);
    }

    // Types `text` into the field that has the focus in the window, over what it held, until the
    // bus shows the field holding it. (xdotool drops letters it has to map to a key of its own,
    // as Cyrillic ones, so the names typed here are Latin; the window tests take Cyrillic ones.)
    bool typeInto(const QString& window, const QString& text) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!desktop_.keys(window, {"ctrl+a"}) || !desktop_.type(window, text)) {
                return false;
            }
            const auto typed = bus_.waitFor(kEditor, [&](const AccessibleNode& program) {
                return program
                    .find([&](const AccessibleNode& node) {
                        return node.has("focused") && node.text == text;
                    })
                    .has_value();
            });
            if (typed) {
                return true;
            }
        }
        return false;
    }

    // Whether a box of the reader's comes, and goes once answered with Return.
    bool answerReaderBox() {
        const auto box = desktop_.waitForWindow([](const ShownWindow& window) {
            return window.name == QStringLiteral("Tovrin Engine Reader") &&
                   window.geometry.height() < 400;
        });
        return box && desktop_.keys(box->id, {"Return"}) && desktop_.waitUntilGone(box->id);
    }

    // The text of the box the editor shows next, answered with Return.
    QString answerBox(const QString& editor) {
        const auto said = bus_.waitFor(
            kEditor, [](const AccessibleNode& program) { return shownBox(program).has_value(); });
        const auto box = desktop_.waitForWindow([&](const ShownWindow& window) {
            return window.name == kEditorTitle && window.id != editor;
        });
        if (!said || !box) {
            return {};
        }
        const QString text = boxText(*shownBox(*said));
        desktop_.keys(box->id, {"Return"});
        desktop_.waitUntilGone(box->id);
        return text;
    }

    // Starts the editor as its desktop entry does (the first start makes the workspace) and
    // opens the sample quiz's page 1 through "Проект" → "Открыть проект"; the editor's window.
    QString openSampleInTheEditor() {
        const QString editor = startTheEditor();
        if (editor.isEmpty()) {
            return {};
        }
        // "Проект" → "Открыть проект", the page's full name typed into Qt's dialog.
        const QString page = workspace_ + "/compiled/source.nvk";
        if (!desktop_.keys(editor, {"alt", "Down", "Return"}) || !chooseFile(QString(), page)) {
            qWarning("no dialog to open the page in");
            return {};
        }
        if (!showsText(
                QString::fromStdString(tovrin::cp1251::toUtf8(readFile(page).toStdString()))) ||
            !desktop_.giveFocus(editor)) {
            qWarning("the editor does not show the sample's page 1");
            return {};
        }
        return editor;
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
