// SPDX-License-Identifier: GPL-2.0-or-later
// The installed launchers on a private X server, each run with a home folder of its own: the
// first start makes the workspace and the reader plays the sample quiz in compiled/; a workspace
// that exists is the author's, never added to or replaced; a project file given to the reader
// launcher starts the reader in that file's folder, and a folder in itself; a metafile with text
// is drawn; the editor starts in the workspace, handed whole the file it is given; a project file
// opened from the desktop (gio open) opens in the editor. The kit is installed into a staging
// prefix first, unless TOVRIN_PREFIX names one already installed (the .deb test).
#include <sys/stat.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <utility>

#include "accessibility_bus.h"
#include "cp1251.h"
#include "installed_kit.h"
#include "picture_fixtures.h"
#include "private_x_server.h"
#include "x_display.h"

using tovrin::e2e::AccessibilityBus;
using tovrin::e2e::AccessibleNode;
using tovrin::test::InstalledKit;
using tovrin::test::PrivateXServer;
using tovrin::test::XDisplay;

namespace {

constexpr int kTimeoutMs = 15000;
const QString kReaderTitle = QStringLiteral("Tovrin Engine Reader");

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A first page: caption, start message, answers, a picture and an info text.
QByteArray pageNamed(const char* caption, const char* picture = "russia.jpg") {
    std::string text = std::string("Name\r\n") + caption +
                       "\r\nНачнём\r\nДа\r\nНет\r\nМожет быть\r\n"
                       "Не знаю\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n" +
                       picture + "\r\nКонец\r\n";
    return QByteArray::fromStdString(tovrin::cp1251::fromUtf8(text));
}

// The caption of an installed page: its slot 1, the second line.
QString captionOf(const QString& page) {
    QByteArray caption = readAll(page).split('\n').value(1);
    if (caption.endsWith('\r')) {
        caption.chop(1);
    }
    return QString::fromStdString(tovrin::cp1251::toUtf8(caption.toStdString()));
}

}  // namespace

class TestLaunchers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!PrivateXServer::available()) {
            QSKIP("Xvfb is not installed");
        }
        if (const auto failure = kit_.prepare()) {
            QFAIL(qPrintable(*failure));
        }
        prefix_ = kit_.prefix();
        data_ = kit_.data();

        QVERIFY2(xServer_.start(), "Xvfb did not start");
        display_ = xServer_.display();
        x_ = std::make_unique<XDisplay>(display_);
        QVERIFY(x_->connected());
    }
    void cleanupTestCase() { x_.reset(); }
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        workspace_ = home_->path() + "/TovrinEngine";
    }
    void cleanup() {
        if (program_ && program_->state() != QProcess::NotRunning) {
            program_->kill();
            program_->waitForFinished(5000);
        }
        program_.reset();
    }

    void readerFillsTheWorkspaceAndPlaysTheSample() {
        start("tovrin-engine-reader");
        const auto box = waitForShown(kReaderTitle);
        QVERIFY2(box.has_value(), "no start message");
        // The workspace is made before the program starts, and the program runs in compiled/.
        for (const QString& name : QDir(data_ + "/quiz").entryList(QDir::Files)) {
            QVERIFY2(readAll(workspace_ + "/compiled/" + name) == readAll(data_ + "/quiz/" + name),
                     qPrintable(name));
        }
        QCOMPARE(readAll(workspace_ + "/projects/tutorial.nvk"),
                 readAll(data_ + "/projects/tutorial.nvk"));
        QCOMPARE(workingDirectory(), workspace_ + "/compiled");
        // Made as any folder of the user's is, though it was filled under another name.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(workspace_).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0777 & ~mask);

        const auto window = closeStartMessage(*box, captionOf(data_ + "/quiz/source.nvk"));
        QVERIFY2(window.has_value(), "no reader window with the first page's caption");
        QCOMPARE(x_->iconSize(window->id), QSize(16, 16));
        closeAndExpectTheEnd(window->id);
    }

    void readerKeepsTheAuthorsFiles() {
        QVERIFY(QDir().mkpath(workspace_ + "/compiled"));
        QVERIFY(QDir().mkpath(workspace_ + "/projects"));
        const QByteArray page = pageNamed("Моя викторина");
        QVERIFY(writeFile(workspace_ + "/compiled/source.nvk", page));
        QVERIFY(writeFile(workspace_ + "/projects/tutorial.nvk", "my notes\r\n"));
        for (const char* name : {"music.wav", "russia.jpg"}) {
            QVERIFY(QFile::copy(data_ + "/quiz/" + name, workspace_ + "/compiled/" + name));
        }
        // A link counts as the author's file even where it leads nowhere.
        QVERIFY(QFile::link(home_->path() + "/nowhere.nvk", workspace_ + "/compiled/source7.nvk"));

        start("tovrin-engine-reader");
        const auto box = waitForShown(kReaderTitle);
        QVERIFY2(box.has_value(), "no start message");
        const auto window = closeStartMessage(*box, QString::fromUtf8("Моя викторина"));
        QVERIFY2(window.has_value(), "no reader window with the author's caption");
        closeAndExpectTheEnd(window->id);

        QCOMPARE(readAll(workspace_ + "/compiled/source.nvk"), page);
        QCOMPARE(readAll(workspace_ + "/projects/tutorial.nvk"), QByteArray("my notes\r\n"));
        QVERIFY(QFileInfo(workspace_ + "/compiled/source7.nvk").isSymLink());
        QVERIFY(!QFile::exists(home_->path() + "/nowhere.nvk"));
        // A workspace that is there already is the author's: nothing is added to it.
        QVERIFY(!QFile::exists(workspace_ + "/compiled/source2.nvk"));
    }

    // An author who keeps a quiz of three pages removes the sample's later pages for good.
    void aFileTheAuthorRemovedStaysRemoved() {
        start("tovrin-engine-reader");
        auto box = waitForShown(kReaderTitle);
        QVERIFY2(box.has_value(), "no start message");
        auto window = closeStartMessage(*box, captionOf(data_ + "/quiz/source.nvk"));
        QVERIFY2(window.has_value(), "no reader window");
        closeAndExpectTheEnd(window->id);
        for (const char* page : {"source4.nvk", "source5.nvk", "source6.nvk", "source7.nvk"}) {
            QVERIFY(QFile::remove(workspace_ + "/compiled/" + page));
        }
        QVERIFY(QFile::remove(workspace_ + "/projects/tutorial.nvk"));

        start("tovrin-engine-reader");
        box = waitForShown(kReaderTitle);
        QVERIFY2(box.has_value(), "no start message");
        window = closeStartMessage(*box, captionOf(data_ + "/quiz/source.nvk"));
        QVERIFY2(window.has_value(), "no reader window");
        closeAndExpectTheEnd(window->id);
        QCOMPARE(QDir(workspace_ + "/compiled").entryList({"source*.nvk"}, QDir::Files),
                 QStringList({"source.nvk", "source2.nvk", "source3.nvk"}));
        QVERIFY(!QFile::exists(workspace_ + "/projects/tutorial.nvk"));
        // The first start's copy was renamed into place, and nothing else is left behind.
        QCOMPARE(QDir(home_->path()).entryList({".TovrinEngine*"}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }

    // Given as a desktop gives it, or typed in a terminal; a name that cd would read as its
    // own option or as "the last folder" is a name.
    void readerPlaysTheQuizItIsGiven_data() {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("given");
        QTest::newRow("a page of it") << "Моя викторина"
                                      << "%1/Моя викторина/source.nvk";
        QTest::newRow("its folder") << "Моя викторина"
                                    << "%1/Моя викторина";
        QTest::newRow("a folder named like an option") << "-P"
                                                       << "-P";
        QTest::newRow("a page in a folder named like an option") << "-x"
                                                                 << "-x/source.nvk";
        QTest::newRow("a folder named -") << "-"
                                          << "-";
    }
    void readerPlaysTheQuizItIsGiven() {
        QFETCH(QString, folderName);
        QFETCH(QString, given);
        const QString folder = home_->path() + "/" + folderName;
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + "/source.nvk", pageNamed("Другая викторина")));
        for (const char* name : {"music.wav", "russia.jpg"}) {
            QVERIFY(QFile::copy(data_ + "/quiz/" + name, folder + "/" + name));
        }

        start("tovrin-engine-reader", {given.replace("%1", home_->path())}, home_->path());
        const auto box = waitForShown(kReaderTitle);
        QVERIFY2(box.has_value(), "no start message");
        QCOMPARE(workingDirectory(), folder);
        const auto window = closeStartMessage(*box, QString::fromUtf8("Другая викторина"));
        QVERIFY2(window.has_value(), "no reader window with the given page's caption");
        closeAndExpectTheEnd(window->id);
    }

    // libwmf draws text only with fonts the package must bring along; without them every
    // metafile is "Metafile is not valid", in an error box after the start message.
    void readerDrawsAMetafileWithText() {
        const QString folder = home_->path() + "/metafile";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + "/source.nvk", pageNamed("Метафайл", "drawing.wmf")));
        QVERIFY(writeFile(folder + "/drawing.wmf",
                          tovrin::test::placeableMetafile({200, 100}, QColor(210, 105, 30),
                                                          "\xCF\xF0\xE8\xE2\xE5\xF2 Arial")));
        QVERIFY(QFile::copy(data_ + "/quiz/music.wav", folder + "/music.wav"));

        start("tovrin-engine-reader", {folder + "/source.nvk"});
        const auto box = waitForShown(kReaderTitle);
        QVERIFY2(box.has_value(), "no start message");
        const auto window = closeStartMessage(*box, QString::fromUtf8("Метафайл"));
        QVERIFY2(window.has_value(), "no reader window, or an error box");
        closeAndExpectTheEnd(window->id);
    }

    void editorStartsInTheWorkspace() {
        start("tovrin-engine");
        // The splash, then the editor window.
        const auto window = waitForShown("Tovrin Engine");
        QVERIFY2(window.has_value(), "no editor window");
        QCOMPARE(window->name, QStringLiteral("Tovrin Engine"));
        QCOMPARE(workingDirectory(), workspace_);
        QCOMPARE(readAll(workspace_ + "/projects/tutorial.nvk"),
                 readAll(data_ + "/projects/tutorial.nvk"));
        QVERIFY(QFileInfo(workspace_ + "/compiled/source.nvk").isFile());
        QCOMPARE(x_->iconSize(window->id), QSize(16, 16));
        closeAndExpectTheEnd(window->id);
    }

    // A project file given by a relative name reaches the editor whole, though the editor
    // starts in the workspace; a name that looks like an option stays a name.
    void editorIsHandedTheFileItIsGiven_data() {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QString>("name");
        QTest::newRow("relative") << QStringList{"Мой проект.nvk"} << "Мой проект.nvk";
        QTest::newRow("full path") << QStringList{"%1/Мой проект.nvk"} << "Мой проект.nvk";
        QTest::newRow("after --") << QStringList{"--", "-проект.nvk"} << "-проект.nvk";
        QTest::newRow("a lone dash") << QStringList{"-"} << "-";
    }
    void editorIsHandedTheFileItIsGiven() {
        QFETCH(QStringList, given);
        QFETCH(QString, name);
        QVERIFY(writeFile(home_->path() + "/" + name, "Мой проект\r\n"));
        given.replaceInStrings("%1", home_->path());
        start("tovrin-engine", given, home_->path());
        const auto window = waitForShown("Tovrin Engine");
        QVERIFY2(window.has_value(), "no editor window");
        QCOMPARE(workingDirectory(), workspace_);
        QFile commandLine(QString("/proc/%1/cmdline").arg(program_->processId()));
        QVERIFY(commandLine.open(QIODevice::ReadOnly));
        QCOMPARE(commandLine.readAll().split('\0').mid(1, 2),
                 (QList<QByteArray>{"--", (home_->path() + "/" + name).toUtf8()}));
        closeAndExpectTheEnd(window->id);
    }

    // A project file opened as a file manager opens it (gio open, in a desktop session that
    // knows only the installed kit) opens in the editor, whose text view, read as a screen
    // reader reads it, holds the file's text.
    void aProjectFileOpenedFromTheDesktopOpensInTheEditor() {
        if (const QString missing = AccessibilityBus::missingTool(); !missing.isEmpty()) {
            QSKIP(qPrintable(missing + " is not installed"));
        }
        AccessibilityBus bus;
        QVERIFY2(bus.start(display_), "the accessibility bus did not start");
        QProcessEnvironment environment = sessionEnvironment(bus.environment());
        environment.insert("XDG_DATA_DIRS", prefix_ + "/share:/usr/share");
        if (prefix_ != "/usr") {
            // What the MIME and desktop entry triggers do when the package is installed.
            for (const auto& [tool, folder] :
                 {std::pair{"update-mime-database", "/share/mime"},
                  {"update-desktop-database", "/share/applications"}}) {
                QProcess update;
                update.setProcessEnvironment(environment);
                update.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                update.setStandardOutputFile(QProcess::nullDevice());
                update.start(tool, {prefix_ + folder});
                QVERIFY(update.waitForFinished(kTimeoutMs));
                QCOMPARE(update.exitCode(), 0);
            }
        }
        const QString page = home_->path() + "/Мой проект.nvk";
        const QString text = QString("Моя викторина\nПервый вопрос\n");
        QVERIFY(writeFile(page, QByteArray::fromStdString(tovrin::cp1251::fromUtf8(
                                    QString(text).replace("\n", "\r\n").toStdString()))));

        // gio starts the editor apart from this test; it must not outlive the test's display.
        const auto endEditors = qScopeGuard([this] {
            for (const qint64 id : editorsInTheWorkspace()) {
                ::kill(static_cast<pid_t>(id), SIGKILL);
            }
        });
        QProcess gio;
        gio.setProcessEnvironment(environment);
        gio.setProcessChannelMode(QProcess::ForwardedChannels);
        gio.start("gio", {"open", page});
        QVERIFY(gio.waitForFinished(kTimeoutMs));
        QCOMPARE(gio.exitCode(), 0);

        const auto editor = bus.waitFor("nveditor", [&](const AccessibleNode& program) {
            return program
                .find([&](const AccessibleNode& node) {
                    return node.role == "text" && node.name == "Текст проекта" && node.text == text;
                })
                .has_value();
        });
        QVERIFY2(editor.has_value(), "the editor does not show the file's text");
        std::optional<XDisplay::Window> window;
        QTRY_VERIFY_WITH_TIMEOUT((window = x_->findShown("Tovrin Engine")).has_value(), kTimeoutMs);
        x_->askToClose(window->id);
        QTRY_VERIFY_WITH_TIMEOUT(editorsInTheWorkspace().isEmpty(), kTimeoutMs);
    }

private:
    // The editors running this kit's nveditor in this test's workspace.
    QList<qint64> editorsInTheWorkspace() const {
        const QString program = QFileInfo(kit_.program("nveditor")).canonicalFilePath();
        QList<qint64> found;
        for (const QString& id : QDir("/proc").entryList(QDir::Dirs)) {
            const QString process = "/proc/" + id;
            if (id.toLongLong() > 0 && QFileInfo(process + "/exe").symLinkTarget() == program &&
                QFileInfo(process + "/cwd").symLinkTarget() == workspace_) {
                found.append(id.toLongLong());
            }
        }
        return found;
    }

    // The test's home, X server and sound server, added to `environment`.
    QProcessEnvironment sessionEnvironment(
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) const {
        return tovrin::test::sessionEnvironment(kit_, home_->path(), display_,
                                                std::move(environment));
    }

    // Starts the launcher from `folder` ("/" unless given) with the test's home and X server,
    // the sound server kept.
    void start(const QString& launcher, const QStringList& arguments = {},
               const QString& folder = QStringLiteral("/")) {
        program_ = std::make_unique<QProcess>();
        program_->setProcessEnvironment(sessionEnvironment());
        program_->setWorkingDirectory(folder);
        program_->setProcessChannelMode(QProcess::ForwardedChannels);
        program_->start(kit_.program(launcher), arguments);
        QVERIFY(program_->waitForStarted());
    }

    std::optional<XDisplay::Window> waitForShown(const QString& prefix) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kTimeoutMs && program_->state() == QProcess::Running) {
            if (auto window = x_->findShown(prefix)) {
                return window;
            }
            QTest::qWait(50);
        }
        return std::nullopt;
    }

    // Closes the start message and waits for the reader window with the caption; a box that
    // follows the start message is an error box, and fails the test.
    std::optional<XDisplay::Window> closeStartMessage(const XDisplay::Window& box,
                                                      const QString& caption) {
        x_->askToClose(box.id);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kTimeoutMs && program_->state() == QProcess::Running) {
            if (auto window = x_->findShown(caption)) {
                return window;
            }
            const auto other = x_->findShown(kReaderTitle);
            if (other && other->id != box.id) {
                qWarning("an error box followed the start message");
                return std::nullopt;
            }
            QTest::qWait(50);
        }
        return std::nullopt;
    }

    // The program's working directory: the launcher hands its process over to the program.
    QString workingDirectory() const {
        return QFileInfo(QString("/proc/%1/cwd").arg(program_->processId())).symLinkTarget();
    }

    void closeAndExpectTheEnd(unsigned window) {
        x_->askToClose(window);
        QVERIFY(program_->waitForFinished(kTimeoutMs));
        QCOMPARE(program_->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program_->exitCode(), 0);
    }

    InstalledKit kit_;
    QString prefix_;
    QString data_;
    PrivateXServer xServer_;
    QString display_;
    std::unique_ptr<XDisplay> x_;
    std::unique_ptr<QTemporaryDir> home_;
    QString workspace_;
    std::unique_ptr<QProcess> program_;
};

QTEST_GUILESS_MAIN(TestLaunchers)

#include "test_launchers.moc"
