// SPDX-License-Identifier: GPL-2.0-or-later
// Both built programs read as a screen reader reads them: through the accessibility bus (AT-SPI)
// of a private session on a private X display. The sample quiz is played through the bus alone,
// pressing what a screen-reader user presses, and every box, label, picture and player button is
// heard with its text and state; the editor's views have their names, and Qt's own texts are
// Russian under a Russian locale.
#include <signal.h>
#include <sys/time.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "accessibility_bus.h"
#include "cp1251.h"
#include "desktop.h"
#include "program.h"
#include "project_document.h"

using tovrin::e2e::AccessibilityBus;
using tovrin::e2e::AccessibleNode;
using tovrin::e2e::boxText;
using tovrin::e2e::Desktop;
using tovrin::e2e::isBox;
using tovrin::e2e::shownBox;

namespace {

const QString kReader = QStringLiteral("nvreader");
const QString kEditor = QStringLiteral("nveditor");
const QString kTitle = QStringLiteral("Tovrin Engine Reader");
const QStringList kPlayerButtons = {"Воспроизвести", "Пауза",      "Стоп",
                                    "Следующий",     "Предыдущий", "Шаг вперёд",
                                    "Шаг назад",     "Запись",     "Извлечь"};

// A slot of a page file as the reader shows it: UTF-8, with no mnemonic marks (the sample has
// none).
QString slotOf(const QString& page, std::size_t slot) {
    tovrin::ProjectDocument document;
    document.LoadFile(page.toStdString());
    return QString::fromStdString(tovrin::cp1251::toUtf8(document.LineAt(slot)));
}

struct RunningReader {
    pid_t pid;
    QString folder;
};

// The built reader running on this machine, and the folder it plays.
std::optional<RunningReader> runningReader() {
    const QString program = QFileInfo(QStringLiteral(NVREADER_PATH)).canonicalFilePath();
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t id = pid.toInt(&number);
        if (number && QFileInfo("/proc/" + pid + "/exe").symLinkTarget() == program) {
            return RunningReader{id, QFileInfo("/proc/" + pid + "/cwd").symLinkTarget()};
        }
    }
    return std::nullopt;
}

}  // namespace

class TestAccessibilityE2e : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString missing = Desktop::missingTool();
        if (missing.isEmpty()) {
            missing = AccessibilityBus::missingTool();
        }
        if (!missing.isEmpty()) {
            QSKIP(qPrintable(missing + " is not installed"));
        }
    }

    void init() {
        desktop_ = std::make_unique<Desktop>();
        QVERIFY2(desktop_->start(), "Xvfb did not start");
        bus_ = std::make_unique<AccessibilityBus>();
        QVERIFY2(bus_->start(desktop_->display()), "the accessibility bus did not start");
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }
    void cleanup() {
        program_.reset();
        bus_.reset();
        desktop_.reset();
        folder_.reset();
    }

    // The sample quiz without its second page, played through the bus: the start message, the
    // window with its info text, picture and player, an answer's response, a page's error box.
    void quizIsHeardWhole() {
        const QDir quiz(QStringLiteral(TOVRIN_QUIZ_DIR));
        for (const QString& file : quiz.entryList(QDir::Files)) {
            if (file != "source2.nvk") {
                QVERIFY(QFile::copy(quiz.filePath(file), folder_->filePath(file)));
            }
        }
        const QString page = folder_->filePath("source.nvk");
        QVERIFY(startProgram(NVREADER_PATH, folder_->path()));

        // The start message, read as text in a box named by the program's title.
        auto reader =
            bus_->waitFor(kReader, [](const AccessibleNode& p) { return shownBox(p).has_value(); });
        QVERIFY2(reader, "no start message on the bus");
        auto box = *shownBox(*reader);
        QCOMPARE(box.name, kTitle);
        QCOMPARE(boxText(box), slotOf(page, 2));
        QVERIFY(bus_->act(kReader, box.named("push button", "OK")->path, "Press"));

        // The window: named by its caption, with the info text, the picture and the player.
        const QString caption = slotOf(page, 1);
        reader = bus_->waitFor(kReader, [&](const AccessibleNode& p) {
            return p.named("frame", caption) && !shownBox(p);
        });
        QVERIFY2(reader, "no reader window on the bus");
        QVERIFY(reader->named("label", slotOf(page, 17)));
        const auto picture =
            reader->find([](const AccessibleNode& n) { return n.role == "image"; });
        QVERIFY(picture);
        QCOMPARE(picture->name, slotOf(page, 16));
        QVERIFY2(picture->description.startsWith("JPG, "), qPrintable(picture->description));
        QVERIFY(picture->description.contains(u'×'));
        for (int answer = 3; answer <= 6; ++answer) {
            QVERIFY2(reader->named("push button", slotOf(page, answer)),
                     qPrintable(slotOf(page, answer)));
        }

        // The player: nine named buttons, enabled as the strip shows them.
        const auto player = reader->named("tool bar", "Проигрыватель");
        QVERIFY(player);
        QStringList names;
        QStringList enabled;
        for (const AccessibleNode& button : player->children) {
            QCOMPARE(button.role, QString("push button"));
            names << button.name;
            if (button.has("enabled")) {
                enabled << button.name;
            }
        }
        QCOMPARE(names, kPlayerButtons);
        QCOMPARE(enabled, (QStringList{"Воспроизвести", "Следующий", "Предыдущий"}));

        // Play pressed through the bus: the strip now plays.
        QVERIFY(bus_->act(kReader, player->children.at(0).path, "Press"));
        reader = bus_->waitFor(kReader, [](const AccessibleNode& p) {
            const auto pause = p.named("push button", "Пауза");
            return pause && pause->has("enabled");
        });
        QVERIFY2(reader, "Pause never became usable");
        enabled.clear();
        const auto playing = reader->named("tool bar", "Проигрыватель");
        QVERIFY(playing);
        for (const AccessibleNode& button : playing->children) {
            if (button.has("enabled")) {
                enabled << button.name;
            }
        }
        QCOMPARE(enabled, (QStringList{"Пауза", "Стоп", "Следующий", "Предыдущий"}));

        // An answer: its response, read as text.
        QVERIFY(bus_->act(kReader, reader->named("push button", slotOf(page, 3))->path, "Press"));
        reader =
            bus_->waitFor(kReader, [](const AccessibleNode& p) { return shownBox(p).has_value(); });
        QVERIFY2(reader, "no response on the bus");
        box = *shownBox(*reader);
        QCOMPARE(boxText(box), slotOf(page, 11));
        QVERIFY(bus_->act(kReader, box.named("push button", "OK")->path, "Press"));

        // A page that is missing: its error box, read as text.
        reader = bus_->waitFor(kReader, [](const AccessibleNode& p) { return !shownBox(p); });
        QVERIFY(reader);
        QVERIFY(bus_->act(kReader, reader->named("push button", "Вторая страница")->path, "Press"));
        reader =
            bus_->waitFor(kReader, [](const AccessibleNode& p) { return shownBox(p).has_value(); });
        QVERIFY2(reader, "no error box on the bus");
        QCOMPARE(boxText(*shownBox(*reader)),
                 QString("Cannot open file \"%1\". No such file or directory.")
                     .arg(folder_->filePath("source2.nvk")));
    }

    // The focus mark of the player strip moves with Left and Right, and the screen reader hears
    // the button under it.
    void playerFocusFollowsTheMark() {
        const QDir quiz(QStringLiteral(TOVRIN_QUIZ_DIR));
        for (const QString& file : quiz.entryList(QDir::Files)) {
            QVERIFY(QFile::copy(quiz.filePath(file), folder_->filePath(file)));
        }
        QVERIFY(startProgram(NVREADER_PATH, folder_->path()));
        auto reader =
            bus_->waitFor(kReader, [](const AccessibleNode& p) { return shownBox(p).has_value(); });
        QVERIFY(reader);
        QVERIFY(bus_->act(kReader, shownBox(*reader)->named("push button", "OK")->path, "Press"));
        const auto window = desktop_->waitForWindow(
            [](const tovrin::e2e::ShownWindow& w) { return w.geometry.width() == 854; });
        QVERIFY2(window, "no reader window");

        // The screen reader moves the focus to the strip: the button under the mark is Play.
        reader = bus_->waitFor(kReader, [](const AccessibleNode& p) { return !shownBox(p); });
        QVERIFY(reader);
        QVERIFY(bus_->act(kReader, reader->named("tool bar", "Проигрыватель")->path, "SetFocus"));
        auto focusedButton = [&](const AccessibleNode& p) -> QString {
            const auto player = p.named("tool bar", "Проигрыватель");
            if (!player) {
                return {};
            }
            for (const AccessibleNode& button : player->children) {
                if (button.has("focused")) {
                    return button.name;
                }
            }
            return {};
        };
        QVERIFY2(bus_->waitFor(
                     kReader,
                     [&](const AccessibleNode& p) { return focusedButton(p) == "Воспроизвести"; }),
                 "the strip never took the focus");
        QVERIFY(desktop_->keys(window->id, {"Right", "Right"}));
        QVERIFY(bus_->waitFor(kReader,
                              [&](const AccessibleNode& p) { return focusedButton(p) == "Стоп"; }));
        QVERIFY(desktop_->keys(window->id, {"Left"}));
        QVERIFY(bus_->waitFor(
            kReader, [&](const AccessibleNode& p) { return focusedButton(p) == "Пауза"; }));
    }

    // The editor: its views named; under a Russian locale Qt's own file dialog speaks Russian.
    void editorViewsAndRussianDialog() {
        QVERIFY(QDir(folder_->path()).mkpath("compiled"));
        QProcessEnvironment environment = bus_->environment();
        environment.insert("LANG", "ru_RU.UTF-8");
        environment.insert("LANGUAGE", "ru");
        QVERIFY(startProgram(NVEDITOR_PATH, folder_->path(), environment));
        auto editor = bus_->waitFor(kEditor, [](const AccessibleNode& p) {
            return p.named("text", "Текст проекта").has_value();
        });
        QVERIFY2(editor, "no editor window on the bus");
        QVERIFY(editor->named("text", "Номера строк"));
        QVERIFY(editor->named("push button", "Очистить окно редактора"));
        // The splash, hidden for good, is no longer one of the program's windows.
        QCOMPARE(editor->children.size(), 1);

        // "Проект" → "Открыть проект" from the keyboard.
        const auto window = desktop_->waitForWindow(
            [](const tovrin::e2e::ShownWindow& w) { return w.name == "Tovrin Engine"; });
        QVERIFY2(window, "no editor window");
        QVERIFY(desktop_->keys(window->id, {"alt", "Down"}));
        QVERIFY(desktop_->waitForWindow(
            [&](const tovrin::e2e::ShownWindow& w) { return w.id != window->id; }));
        QVERIFY(desktop_->keys(window->id, {"Return"}));
        editor = bus_->waitFor(kEditor, [](const AccessibleNode& p) {
            return p.find([](const AccessibleNode& n) { return isBox(n) && n.has("showing"); })
                .has_value();
        });
        QVERIFY2(editor, "no open dialog on the bus");
        QVERIFY(editor->named("push button", "Отмена"));
    }

    // Service → Play from the keyboard: the built reader plays the quiz in "compiled" with the
    // unsaved text as its page 1, from a folder of its own that holds only what the reader may
    // open and goes when the session ends that reader; the editor goes on, and no file of the
    // quiz changes. A play folder that a lost session left is gone at the editor's next start.
    void playShowsTheUnsavedText() {
        const QDir quiz(QStringLiteral(TOVRIN_QUIZ_DIR));
        const QDir compiled(folder_->filePath("compiled"));
        QVERIFY(compiled.mkpath("pictures"));
        QVERIFY(compiled.mkpath("notes"));
        for (const QString& file : quiz.entryList(QDir::Files)) {
            QVERIFY(QFile::copy(quiz.filePath(file), compiled.filePath(file)));
        }
        QVERIFY(QFile::copy(quiz.filePath("russia.jpg"), compiled.filePath("pictures/map.jpg")));
        QVERIFY(QFile::copy(quiz.filePath("russia.jpg"), compiled.filePath("notes.jpg")));

        const QDir temporary(folder_->filePath("tmp"));
        for (const char* left : {"tovrin-play-lost/pages", "tovrin-play-being-made"}) {
            QVERIFY(temporary.mkpath(left));
        }
        const QByteArray lost = temporary.filePath("tovrin-play-lost").toLocal8Bit();
        const timeval anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        QCOMPARE(utimes(lost.constData(), anHourAgo), 0);
        QProcessEnvironment environment = bus_->environment();
        environment.insert("TMPDIR", temporary.path());
        QVERIFY(startProgram(NVEDITOR_PATH, folder_->path(), environment));
        QVERIFY2(bus_->waitFor(kEditor,
                               [](const AccessibleNode& p) {
                                   return p.named("text", "Текст проекта").has_value();
                               }),
                 "no editor window on the bus");
        const auto window = desktop_->waitForWindow(
            [](const tovrin::e2e::ShownWindow& w) { return w.name == "Tovrin Engine"; });
        QVERIFY2(window, "no editor window");
        // The template's start message, changed and not saved.
        QVERIFY(desktop_->keys(window->id, {"ctrl+Home", "Down", "Down", "End"}));
        QVERIFY(desktop_->type(window->id, " now"));
        QCOMPARE(temporary.entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"tovrin-play-being-made"}));
        // Page 1's picture in a folder of the quiz.
        QStringList downToThePicture(14, "Down");
        QVERIFY(desktop_->keys(window->id, downToThePicture << "End"
                                                            << "shift+Home"));
        QVERIFY(desktop_->type(window->id, "pictures\\map.jpg"));
        QVERIFY(desktop_->keys(window->id, {"F9"}));

        const auto reader =
            bus_->waitFor(kReader, [](const AccessibleNode& p) { return shownBox(p).has_value(); });
        QVERIFY2(reader, "no reader on the bus");
        QCOMPARE(boxText(*shownBox(*reader)), QString("Start now"));
        const auto played = runningReader();
        QVERIFY2(played, "no reader process");
        QVERIFY(played->folder != compiled.canonicalPath());
        QCOMPARE(slotOf(played->folder + "/source.nvk", 2), QString("Start now"));
        QVERIFY(QFileInfo(played->folder + "/music.wav").isFile());
        QVERIFY(QFileInfo(played->folder + "/pictures/map.jpg").isFile());
        QCOMPARE(QDir(played->folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"music.wav", "pictures", "source.nvk", "source2.nvk", "source3.nvk",
                              "source4.nvk", "source5.nvk", "source6.nvk", "source7.nvk"}));
        QCOMPARE(slotOf(compiled.filePath("source.nvk"), 2),
                 slotOf(quiz.filePath("source.nvk"), 2));

        // The session ends that reader's process group, which is neither the editor's nor
        // this test's: its folder goes, and the editor stays.
        const pid_t group = getpgid(played->pid);
        QVERIFY(group > 0 && group != getpgid(0) && group != getpgid(program_->processId()));
        QCOMPARE(kill(-group, SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(played->folder), 10000);
        QCOMPARE(program_->state(), QProcess::Running);
        QVERIFY(QFileInfo(compiled.filePath("music.wav")).isFile());
    }

    // A box shows any text whole, and an empty one as empty, never an earlier box's text.
    void longAndEmptyTextsAreExposedWhole() {
        const QString longText = QString("Длинный текст. ").repeated(273).left(4096);
        QStringList lines{"Name", "", longText, "", "", "", "", "", "",
                          "",     "", "",       "", "", "", "", "", ""};
        QFile page(folder_->filePath("source.nvk"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(QByteArray::fromStdString(
            tovrin::cp1251::fromUtf8(lines.join("\r\n").toStdString() + "\r\n")));
        page.close();
        QVERIFY(startProgram(NVREADER_PATH, folder_->path()));

        auto reader =
            bus_->waitFor(kReader, [](const AccessibleNode& p) { return shownBox(p).has_value(); });
        QVERIFY(reader);
        QCOMPARE(boxText(*shownBox(*reader)), longText);
        QVERIFY(bus_->act(kReader, shownBox(*reader)->named("push button", "OK")->path, "Press"));
        // Then the music's error box, as the folder has none; then the window, named by an
        // empty caption. An empty answer's response is an empty box.
        reader = bus_->waitFor(kReader, [&](const AccessibleNode& p) {
            const auto box = shownBox(p);
            return box && boxText(*box) != longText;
        });
        QVERIFY(reader);
        QVERIFY(bus_->act(kReader, shownBox(*reader)->named("push button", "OK")->path, "Press"));
        reader = bus_->waitFor(kReader, [](const AccessibleNode& p) {
            return !shownBox(p) && p.named("push button", "Вторая страница");
        });
        QVERIFY(reader);
        const auto answerA = reader->find([](const AccessibleNode& n) {
            return n.role == "push button" && n.name.isEmpty() && n.has("focusable");
        });
        QVERIFY(answerA);
        QVERIFY(bus_->act(kReader, answerA->path, "Press"));
        reader =
            bus_->waitFor(kReader, [](const AccessibleNode& p) { return shownBox(p).has_value(); });
        QVERIFY2(reader, "no response box on the bus");
        QCOMPARE(boxText(*shownBox(*reader)), QString());
    }

private:
    bool startProgram(const QString& path, const QString& folder,
                      const QProcessEnvironment& environment = {}) {
        program_ = std::make_unique<QProcess>();
        return tovrin::e2e::startProgram(*program_, path, folder, desktop_->display(),
                                         environment.isEmpty() ? bus_->environment() : environment);
    }

    std::unique_ptr<Desktop> desktop_;
    std::unique_ptr<AccessibilityBus> bus_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QProcess> program_;
};

QTEST_GUILESS_MAIN(TestAccessibilityE2e)
#include "test_accessibility_e2e.moc"
