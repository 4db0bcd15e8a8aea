// SPDX-License-Identifier: GPL-2.0-or-later
// nvexport on the command line: what it prints, how it ends, and that the page it is told to
// write holds either its old content or a whole new page.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "error_box_text.h"
#include "failures.h"
#include "file_fixture.h"
#include "sound_file_check.h"
#include "wave_fixture.h"

namespace {

const QString kSampleQuiz = QStringLiteral(TOVRIN_QUIZ_DIR);
const QByteArray kOldPage = "the page before\n";

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run nvexport(const QStringList& arguments, const QString& workingDirectory) {
    QProcess program;
    program.setWorkingDirectory(workingDirectory);
    program.start(QStringLiteral(TOVRIN_NVEXPORT), arguments);
    Run run;
    if (program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit) {
        run.exitCode = program.exitCode();
    }
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

// Slot 16 of the quiz's page 1, as Windows-1251 bytes.
void setPictureName(const QString& folder, const QByteArray& name) {
    const QString page = folder + "/quiz/source.nvk";
    QList<QByteArray> lines = tovrin::test::readBytes(page).split('\n');
    lines[16] = name + '\r';
    tovrin::test::writeBytes(page, lines.join('\n'));
}

QString musicFailure(const QString& file) {
    try {
        tovrin::music::checkSoundFile(file.toStdString());
    } catch (const tovrin::Exception& failure) {
        return QString::fromStdString(tovrin::errorBoxText(failure.Message()));
    }
    return {};
}

}  // namespace

class TestNvexport : public QObject {
    Q_OBJECT

private slots:
    // Each row: the arguments (in a scratch folder holding "quiz", a copy of the sample, and
    // "out.html", an old page), the exit code, what the error stream says (with %1 for the
    // scratch folder), and whether the old page is still there.
    void commandLine_data() {
        QTest::addColumn<std::function<void(const QString&)>>("prepare");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<std::function<QString(const QString&)>>("errors");
        QTest::addColumn<bool>("keepsOldPage");

        const auto nothing = std::function([](const QString&) {});
        const auto says = [](const QString& text) {
            return std::function([text](const QString& folder) {
                return QString(text).replace(QStringLiteral("%1"), folder);
            });
        };
        QTest::newRow("the sample")
            << nothing << QStringList{"quiz", "out.html"} << 0 << says(QString()) << false;
        QTest::newRow("a whole folder name")
            << nothing << QStringList{"%1/quiz", "%1/out.html"} << 0 << says(QString()) << false;
        // Exported all the same, with the reader's own texts, in the order it shows them: the
        // start-up's, then the page buttons'. A page the quiz lacks has no button, and shows
        // nothing.
        QTest::newRow("a broken quiz")
            << std::function([](const QString& folder) {
                   QFile::remove(folder + "/quiz/source4.nvk");
                   QFile::remove(folder + "/quiz/music.wav");
               })
            << QStringList{"quiz", "out.html"} << 0 << std::function([](const QString& folder) {
                   return "nvexport: " + musicFailure(folder + "/quiz/music.wav") + "\n";
               })
            << false;
        // A quiz of three pages, its picture outside its folder: files are named as the quiz
        // names them, so that the page tells nothing of the machine that made it.
        QTest::newRow("three pages, a picture beside the folder")
            << std::function([](const QString& folder) {
                   for (const char* page : {"source4", "source5", "source6", "source7"}) {
                       QFile::remove(folder + "/quiz/" + page + ".nvk");
                   }
                   setPictureName(folder, "..\\pictures\\map.jpg");
               })
            << QStringList{"%1/quiz", "out.html"} << 0 << std::function([](const QString&) {
                   return QStringLiteral(
                       "nvexport: Cannot open file \"../pictures/map.jpg\". No such"
                       " file or directory.\n");
               })
            << false;
        // A file name from a page reaches the terminal as characters, never as a command to it.
        QTest::newRow("a picture named with an escape sequence")
            << std::function([](const QString& folder) {
                   // 0x98, the one byte Windows-1251 leaves free, reads as the C1 control U+0098.
                   setPictureName(folder, "\x1b]0;owned\x07\x1b[31mred\x98.bmp");
               })
            << QStringList{"quiz", "out.html"} << 0
            << says(
                   "nvexport: Cannot open file \"\\x1b]0;owned\\x07\\x1b[31mred\\u0098.bmp\"."
                   " No such file or directory.\n")
            << false;
        // The page would carry a file of the teacher's to everyone: refused, and not read.
        const QString outside =
            "nvexport: Картинка «%2» лежит вне папки викторины, а веб-страница берёт файлы только"
            " из неё: скопируйте картинку в папку викторины.\n";
        QTest::newRow("a picture beside the folder")
            << std::function([](const QString& folder) {
                   QVERIFY(QDir(folder).mkpath("pictures"));
                   QVERIFY(QFile::copy(kSampleQuiz + "/russia.jpg", folder + "/pictures/map.jpg"));
                   setPictureName(folder, "..\\pictures\\map.jpg");
               })
            << QStringList{"quiz", "out.html"} << 1
            << says(QString(outside).replace("%2", "..\\pictures\\map.jpg")) << true;
        // A link is never followed into a page, wherever it points: the quiz's own files are
        // what a page carries, and a link may be swapped for another at any time.
        const QString linked =
            "nvexport: «%1/quiz/russia.jpg» — ссылка на другой файл: викторина"
            " не читает и не пишет через ссылки.\n";
        QTest::newRow("a picture linked from outside") << std::function([](const QString& folder) {
            QVERIFY(QFile::copy(kSampleQuiz + "/russia.jpg", folder + "/private.jpg"));
            QVERIFY(QFile::remove(folder + "/quiz/russia.jpg"));
            QVERIFY(QFile::link(folder + "/private.jpg", folder + "/quiz/russia.jpg"));
        }) << QStringList{"quiz", "out.html"} << 1 << says(linked)
                                                       << true;
        QTest::newRow("a picture linked within the folder")
            << std::function([](const QString& folder) {
                   QVERIFY(QDir(folder).mkpath("quiz/pictures"));
                   QVERIFY(QFile::rename(folder + "/quiz/russia.jpg",
                                         folder + "/quiz/pictures/map.jpg"));
                   QVERIFY(QFile::link("pictures/map.jpg", folder + "/quiz/russia.jpg"));
               })
            << QStringList{"quiz", "out.html"} << 1 << says(linked) << true;
        // Six hours of music: more than a page holds, known from its header before a second of
        // it is encoded.
        QTest::newRow("music too long for a page")
            << std::function([](const QString& folder) {
                   QVERIFY(QFile::remove(folder + "/quiz/music.wav"));
                   tovrin::test::writeSilentWave(folder + "/quiz/music.wav", 6 * 3600);
               })
            << QStringList{"quiz", "out.html"} << 1
            << says(
                   "nvexport: Музыка «music.wav» слишком длинная для веб-страницы: страница"
                   " вмещает не больше пяти с половиной часов музыки.\n")
            << true;
        QTest::newRow("the page over a page of the quiz")
            << nothing << QStringList{"quiz", "quiz/source.nvk"} << 1
            << says(
                   "nvexport: Страница не может заменить файл викторины:"
                   " «%1/quiz/source.nvk».\n")
            << true;
        QTest::newRow("no such folder")
            << nothing << QStringList{"none", "out.html"} << 1
            << says("nvexport: Cannot open file \"%1/none\". No such file or directory.\n") << true;
        QTest::newRow("a file for the folder")
            << nothing << QStringList{"quiz/source.nvk", "out.html"} << 1
            << says("nvexport: Cannot open file \"%1/quiz/source.nvk\". Not a directory.\n")
            << true;
        QTest::newRow("no folder for the page")
            << nothing << QStringList{"quiz", "no/out.html"} << 1
            << says(
                   "nvexport: Cannot create file \"%1/no/out.html\". No such file or"
                   " directory.\n")
            << true;
        QTest::newRow("the page a folder")
            << std::function([](const QString& folder) { QDir(folder).mkdir("page.html"); })
            << QStringList{"quiz", "page.html"} << 1
            << says("nvexport: Cannot create file \"%1/page.html\". Is a directory.\n") << true;
        const QString usage =
            "Использование: nvexport ПАПКА-ВИКТОРИНЫ СТРАНИЦА.html\n"
            "               nvexport --scorm ПАПКА-ВИКТОРИНЫ ПАКЕТ.zip\n";
        QTest::newRow("one name") << nothing << QStringList{"quiz"} << 2
                                  << says(
                                         "nvexport: нужны два имени: папка викторины и файл"
                                         " страницы\n" +
                                         usage)
                                  << true;
        QTest::newRow("an unknown option")
            << nothing << QStringList{"--fast", "quiz", "out.html"} << 2
            << says("nvexport: неизвестный ключ «--fast»\n" + usage) << true;
        QTest::newRow("a package with one name")
            << nothing << QStringList{"--scorm", "quiz"} << 2
            << says("nvexport: нужны два имени: папка викторины и файл страницы\n" + usage) << true;
        QTest::newRow("a package into a folder")
            << std::function([](const QString& folder) { QDir(folder).mkdir("quiz.zip"); })
            << QStringList{"--scorm", "quiz", "quiz.zip"} << 1
            << says("nvexport: Cannot create file \"%1/quiz.zip\". Is a directory.\n") << true;
        QTest::newRow("a backslash")
            << nothing << QStringList{"quiz", "a\\b.html"} << 2
            << says("nvexport: имя с «\\» не поддерживается: a\\b.html\n" + usage) << true;
    }

    void commandLine() {
        QFETCH(std::function<void(const QString&)>, prepare);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(std::function<QString(const QString&)>, errors);
        QFETCH(bool, keepsOldPage);
        QTemporaryDir scratch;
        const QString folder = scratch.path();
        QDir().mkpath(folder + "/quiz");
        for (const QString& file : QDir(kSampleQuiz).entryList(QDir::Files)) {
            QVERIFY(QFile::copy(kSampleQuiz + '/' + file, folder + "/quiz/" + file));
        }
        tovrin::test::writeBytes(folder + "/out.html", kOldPage);
        prepare(folder);
        const QByteArray pageOne = tovrin::test::readBytes(folder + "/quiz/source.nvk");
        for (QString& argument : arguments) {
            argument.replace(QStringLiteral("%1"), folder);
        }

        const Run run = nvexport(arguments, folder);
        QCOMPARE(run.err, errors(folder));
        QCOMPARE(run.exitCode, exitCode);
        // The quiz it reads is never written.
        QCOMPARE(tovrin::test::readBytes(folder + "/quiz/source.nvk"), pageOne);
        const QByteArray page = tovrin::test::readBytes(folder + "/out.html");
        if (keepsOldPage) {
            QCOMPARE(page, kOldPage);
        } else {
            QVERIFY(page.startsWith("<!DOCTYPE html>"));
            QVERIFY(page.endsWith("</html>\n"));
            QVERIFY(run.out.contains("Страница: "));
            QVERIFY(!page.contains(folder.toUtf8()));
            // The list of the page's error boxes says how they name files.
            QCOMPARE(run.out.contains("(файлы в них названы относительно папки викторины):\n"),
                     !run.err.isEmpty());
        }
    }

    void helpAndVersion() {
        const Run help = nvexport({"--help"}, QDir::currentPath());
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith("Использование: nvexport"));
        QVERIFY(help.out.contains("  --scorm "));
        const Run version = nvexport({"--version"}, QDir::currentPath());
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith("nvexport (Tovrin Engine) "));
    }
};

QTEST_GUILESS_MAIN(TestNvexport)
#include "test_nvexport.moc"
