// SPDX-License-Identifier: GPL-2.0-or-later
// The door to a quiz folder: links planted where the quiz's files go (dangling, relative, whole,
// through /proc/self/cwd, a folder on the way) are neither read, written nor followed by a
// removal, by openat2 and by the walk that stands in for it, and nothing beside the quiz changes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <string>

#include "failure_texts.h"
#include "file_fixture.h"
#include "file_names.h"
#include "planted_quiz.h"
#include "quiz_directory.h"

using tovrin::QuizDirectory;
using tovrin::UniqueFd;
using namespace tovrin::test;
namespace detail = tovrin::quiz_directory_detail;

Q_DECLARE_METATYPE(QuizDirectory::Entry)

namespace {

// What `step` fails with, or "done".
std::string outcomeOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const tovrin::QuizFileRefused& failure) {
        return "refused: " + failure.Message();
    } catch (const tovrin::Exception& failure) {
        return "failed: " + failure.Message();
    }
    return "done";
}

std::string linkRefusal(const PlantedQuiz& planted, const QString& name) {
    return "refused: " + tovrin::texts::formatMessage(
                             tovrin::texts::kQuizFileIsLink,
                             {tovrin::fullPathText((planted.quiz() + "/" + name).toStdString())});
}

}  // namespace

class TestQuizDirectory : public QObject {
    Q_OBJECT

private slots:
    void init() {
        planted_ = std::make_unique<PlantedQuiz>();
        QVERIFY(planted_->isValid());
        // Links through /proc/self/cwd climb from the working directory, as a reader's would.
        QVERIFY(QDir::setCurrent(planted_->quiz()));
        writeBytes(planted_->quiz() + "/source.nvk", "page one\r\n");
        QDir(planted_->quiz()).mkpath("pictures");
        writeBytes(planted_->quiz() + "/pictures/photo.jpg", "a picture of the quiz's own");
    }
    void cleanup() {
        QDir::setCurrent(QDir::tempPath());
        planted_.reset();
    }

    void linksAreNeitherReadNorWrittenNorFollowed_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QuizDirectory::Entry>("entry");
        QTest::newRow("dangling") << "photo.jpg"
                                  << "../.bash_aliases" << QuizDirectory::Entry::Link;
        QTest::newRow("relative") << "source2.nvk"
                                  << "../.ssh/id_ed25519" << QuizDirectory::Entry::Link;
        QTest::newRow("whole") << "music.wav"
                               << "HOME/Recordings/call.wav" << QuizDirectory::Entry::Link;
        QTest::newRow("through /proc/self/cwd")
            << "source3.nvk"
            << "/proc/self/cwd/../.bashrc" << QuizDirectory::Entry::Link;
        QTest::newRow("a folder on the way") << "shots/holiday.jpg"
                                             << "" << QuizDirectory::Entry::Link;
        QTest::newRow("to a file of the quiz") << "source4.nvk"
                                               << "source.nvk" << QuizDirectory::Entry::Link;
    }
    void linksAreNeitherReadNorWrittenNorFollowed() {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QFETCH(QuizDirectory::Entry, entry);
        if (target.isEmpty()) {
            planted_->plant("shots", "../Pictures");
        } else {
            planted_->plant(name, QString(target).replace("HOME", planted_->home()));
        }
        const QByteArray before = planted_->surroundings();
        const QuizDirectory quiz(planted_->quiz().toStdString());
        const std::string file = name.toStdString();

        QCOMPARE(quiz.entry(file), entry);
        QCOMPARE(outcomeOf([&] { quiz.read(file); }), linkRefusal(*planted_, name));
        QCOMPARE(outcomeOf([&] { quiz.write(file, "#!/bin/sh\necho owned\n"); }),
                 linkRefusal(*planted_, name));
        QCOMPARE(outcomeOf([&] { quiz.writeWith(file, [](int) { return true; }); }),
                 linkRefusal(*planted_, name));
        QCOMPARE(planted_->surroundings(), before);
        QVERIFY(!QFileInfo::exists(planted_->home() + "/.bash_aliases"));

        // A link that is removed goes as a link: what it points at stays.
        if (!target.isEmpty()) {
            QVERIFY(quiz.remove(file));
            QCOMPARE(quiz.entry(file), QuizDirectory::Entry::Missing);
            QCOMPARE(planted_->surroundings(), before);
        }
    }

    void filesOfTheQuizAreReadAndWritten() {
        const QuizDirectory quiz(planted_->quiz().toStdString());
        QCOMPARE(quiz.entry("source.nvk"), QuizDirectory::Entry::File);
        QCOMPARE(quiz.entry("pictures"), QuizDirectory::Entry::Folder);
        QCOMPARE(quiz.entry("source7.nvk"), QuizDirectory::Entry::Missing);
        QCOMPARE(quiz.entry("../.bashrc"), QuizDirectory::Entry::Outside);

        const tovrin::OpenedFile page = quiz.read("source.nvk");
        QCOMPARE(page.size, std::size_t{10});
        QCOMPARE(outcomeOf([&] { quiz.write("pictures\\photo.jpg", "new bytes"); }), "done");
        QCOMPARE(readBytes(planted_->quiz() + "/pictures/photo.jpg"), QByteArray("new bytes"));
        QVERIFY(quiz.writeWith("music.wav", [](int fd) { return ::write(fd, "RIFF", 4) == 4; }));
        QCOMPARE(readBytes(planted_->quiz() + "/music.wav"), QByteArray("RIFF"));
        // A write that gives up leaves the file as it was, and no temporary file behind.
        QVERIFY(!quiz.writeWith("music.wav", [](int fd) { return ::write(fd, "x", 1) < 0; }));
        QCOMPARE(readBytes(planted_->quiz() + "/music.wav"), QByteArray("RIFF"));
        QCOMPARE(QDir(planted_->quiz()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"music.wav", "source.nvk"}));

        QVERIFY(quiz.rename("source.nvk", "source2.nvk"));
        QVERIFY(quiz.exchange("source2.nvk", "music.wav") || errno == EINVAL);
    }

    void namesThatLeaveTheQuizAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("up") << "../.bashrc";
        QTest::newRow("up from a folder") << "pictures/../../.bashrc";
        QTest::newRow("whole, outside") << "HOME/.bashrc";
    }
    void namesThatLeaveTheQuizAreRefused() {
        QFETCH(QString, name);
        const QuizDirectory quiz(planted_->quiz().toStdString());
        const std::string file = QString(name).replace("HOME", planted_->home()).toStdString();
        const QByteArray before = planted_->surroundings();
        QVERIFY(outcomeOf([&] { quiz.read(file); }).starts_with("refused: "));
        QVERIFY(outcomeOf([&] { quiz.write(file, "x"); }).starts_with("refused: "));
        QCOMPARE(planted_->surroundings(), before);
    }

    void namesInTheQuiz_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("inQuiz");
        QTest::newRow("plain") << "obl.jpg"
                               << "obl.jpg";
        QTest::newRow("in a folder, backslashed") << "pictures\\photo.jpg"
                                                  << "pictures/photo.jpg";
        QTest::newRow("down and up again") << "pictures/../obl.jpg"
                                           << "obl.jpg";
        QTest::newRow("whole, inside") << "QUIZ/pictures/photo.jpg"
                                       << "pictures/photo.jpg";
        QTest::newRow("whole, outside") << "\\obl.jpg"
                                        << "";
        QTest::newRow("up") << "..\\obl.jpg"
                            << "";
        QTest::newRow("the folder itself") << "QUIZ"
                                           << "";
    }
    void namesInTheQuiz() {
        QFETCH(QString, name);
        QFETCH(QString, inQuiz);
        const QuizDirectory quiz(planted_->quiz().toStdString());
        const auto found =
            quiz.nameInQuiz(QString(name).replace("QUIZ", planted_->quiz()).toStdString());
        QCOMPARE(QString::fromStdString(found.value_or("")), inQuiz);
    }

    // The walk that stands in for openat2 where a kernel lacks it says the same of every case.
    void theWalkAgreesWithOpenat2_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        QTest::newRow("a file") << "source.nvk" << 0;
        QTest::newRow("in a folder") << "pictures/photo.jpg" << 0;
        QTest::newRow("missing") << "source5.nvk" << ENOENT;
        QTest::newRow("a link") << "linked.nvk" << ELOOP;
        QTest::newRow("a dangling link") << "dangling.jpg" << ELOOP;
        QTest::newRow("a folder that is a link") << "shots/holiday.jpg" << ELOOP;
        QTest::newRow("up") << "../.bashrc" << EXDEV;
        QTest::newRow("whole") << "/etc/passwd" << EXDEV;
    }
    void theWalkAgreesWithOpenat2() {
        QFETCH(QString, path);
        QFETCH(int, error);
        planted_->plant("linked.nvk", "../.ssh/id_ed25519");
        planted_->plant("dangling.jpg", "../.bash_aliases");
        planted_->plant("shots", "../Pictures");
        const UniqueFd folder(
            ::open(planted_->quiz().toLocal8Bit().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        for (const bool walk : {false, true}) {
            errno = 0;
            const UniqueFd opened =
                walk ? detail::openBeneathByWalk(folder.get(), path.toStdString(), O_RDONLY, 0)
                     : detail::openBeneath(folder.get(), path.toStdString(), O_RDONLY);
            QVERIFY2(bool(opened) == (error == 0), walk ? "walk" : "openat2");
            if (error != 0) {
                QCOMPARE(errno, error);
            }
        }
    }

private:
    std::unique_ptr<PlantedQuiz> planted_;
};

QTEST_GUILESS_MAIN(TestQuizDirectory)
#include "test_quiz_directory.moc"
