// SPDX-License-Identifier: GPL-2.0-or-later
// Saving onto targets that are not plain files: pipes whose reader stalls, leaves or reads it
// all; links whose target is missing or that never end; hard links; and the temporary files
// that saves which were killed left behind.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "failures.h"
#include "file_fixture.h"
#include "file_replace.h"
#include "project_document.h"

using tovrin::ProjectDocument;
using namespace tovrin::test;

namespace {

// What `save` fails with, or "no failure".
template <typename Save>
std::string failureOf(Save save) {
    try {
        save();
    } catch (const tovrin::Exception& failure) {
        return failure.Message();
    }
    return "no failure";
}

std::string saveFailure(const std::string& text, const char* name) {
    return failureOf([&] {
        ProjectDocument document;
        document.SetText(text);
        document.SaveFile(name);
    });
}

// Reads the pipe's read end until its end, or until `limit` bytes, then closes it.
std::string readPipe(int fd, std::size_t limit) {
    std::string got;
    char buffer[65536];
    while (got.size() < limit) {
        pollfd ready{fd, POLLIN, 0};
        ::poll(&ready, 1, 5000);
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - got.size()));
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            break;
        }
        if (n > 0) {
            got.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return got;
}

QStringList entries() {
    return QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

class TestSaveTargets : public QObject {
    Q_OBJECT

private slots:
    void init() {
        folder_ = std::make_unique<ScratchFolder>();
        QVERIFY(folder_->isValid());
    }
    void cleanup() { folder_.reset(); }

    // Never waits for long on a pipe, and never ends with SIGPIPE: this process would die.
    void savesOntoAPipe_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("failure");
        // How long the save waits for a reader that takes nothing: only the stalled one waits it
        // out, so the suite need not wait the program's.
        QTest::addColumn<int>("stalledReaderMs");
        const int programs = int(tovrin::kStalledReaderWait.count());
        QTest::newRow("no reader, at once")
            << "none"
            << "Cannot create file \"%1/pipe.nvk\". No such device or address" << programs;
        QTest::newRow("a reader that takes nothing") << "stalled"
                                                     << "Stream write error" << 100;
        QTest::newRow("a reader that goes away") << "leaves"
                                                 << "Stream write error" << programs;
        QTest::newRow("a reader that reads it all") << "reads"
                                                    << "no failure" << programs;
    }
    void savesOntoAPipe() {
        QFETCH(QString, reader);
        QFETCH(QString, failure);
        QFETCH(int, stalledReaderMs);
        QVERIFY(::mkfifo("pipe.nvk", 0644) == 0);
        // Far more than a pipe holds, so that the save must wait for its reader.
        const std::string text(4 << 20, 'q');
        const int readEnd =
            reader == "none" ? -1 : ::open("pipe.nvk", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        std::string received;
        std::thread readerThread;
        if (reader == "leaves" || reader == "reads") {
            const std::size_t limit = reader == "leaves" ? 1000 : text.size() + 1;
            readerThread = std::thread([&, limit] { received = readPipe(readEnd, limit); });
        }

        QElapsedTimer clock;
        clock.start();
        // The writing the document's save does, with the row's wait.
        QCOMPARE(QString::fromStdString(failureOf([&] {
                     tovrin::replaceFileContents("pipe.nvk", text,
                                                 std::chrono::milliseconds(stalledReaderMs));
                 })),
                 failure.replace("%1", QDir::currentPath()));
        QVERIFY2(clock.elapsed() < 3000, "the save waited on the pipe");
        if (reader == "stalled") {
            QVERIFY2(clock.elapsed() >= stalledReaderMs, "the save gave up before its wait");
        }

        if (readerThread.joinable()) {
            readerThread.join();
        } else if (readEnd >= 0) {
            ::close(readEnd);
        }
        if (reader == "reads") {
            QVERIFY(received == text);
        }
        QCOMPARE(entries(), QStringList{"pipe.nvk"});
    }

    void linksStayLinks_data() {
        QTest::addColumn<QString>("linkTo");
        QTest::addColumn<QString>("written");
        QTest::newRow("to an existing file") << "page.nvk"
                                             << "page.nvk";
        QTest::newRow("to a file not made yet") << "new.nvk"
                                                << "new.nvk";
        QTest::newRow("through a folder, relative") << "shelf/../shelf/new.nvk"
                                                    << "shelf/new.nvk";
        QTest::newRow("a chain whose end is missing") << "second.nvk"
                                                      << "end.nvk";
    }
    void linksStayLinks() {
        QFETCH(QString, linkTo);
        QFETCH(QString, written);
        QVERIFY(QDir().mkdir("shelf"));
        writeBytes("page.nvk", "old");
        QCOMPARE(::symlink("end.nvk", "second.nvk"), 0);
        QCOMPARE(::symlink(qPrintable(linkTo), "link.nvk"), 0);

        QCOMPARE(saveFailure("new", "link.nvk"), std::string("no failure"));
        QVERIFY(QFileInfo("link.nvk").isSymLink());
        QCOMPARE(QFile::symLinkTarget("link.nvk"),
                 QDir::cleanPath(QDir::current().absoluteFilePath(linkTo)));
        QCOMPARE(readBytes(written), QByteArray("new"));
    }

    void linksThatCannotBeWrittenThroughFail_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("a loop") << "Too many levels of symbolic links";
        QTest::newRow("into a missing folder") << "No such file or directory";
    }
    void linksThatCannotBeWrittenThroughFail() {
        QFETCH(QString, failure);
        if (QTest::currentDataTag() == QLatin1String("a loop")) {
            QCOMPARE(::symlink("other.nvk", "link.nvk"), 0);
            QCOMPARE(::symlink("link.nvk", "other.nvk"), 0);
        } else {
            QCOMPARE(::symlink("gone/page.nvk", "link.nvk"), 0);
        }
        const QStringList before = entries();
        QCOMPARE(
            QString::fromStdString(saveFailure("new", "link.nvk")),
            QString("Cannot create file \"%1/link.nvk\". %2").arg(QDir::currentPath(), failure));
        QCOMPARE(entries(), before);
    }

    // The save writes a new file: the other names of the old one keep its content.
    void aHardLinkedFileBecomesAFileOfItsOwn() {
        writeBytes("page.nvk", "old");
        QCOMPARE(::link("page.nvk", "copy.nvk"), 0);
        QCOMPARE(saveFailure("new", "page.nvk"), std::string("no failure"));
        QCOMPARE(readBytes("page.nvk"), QByteArray("new"));
        QCOMPARE(readBytes("copy.nvk"), QByteArray("old"));
    }

    // A save that was killed leaves its temporary file; the next save into the folder removes
    // it, unless a save at work holds it.
    void temporaryFilesOfKilledSavesAreRemoved() {
        writeBytes(".tovrin-save-k1ll3d", "half a pro");
        writeBytes(".tovrin-save-w0rk1n", "being written");
        const int atWork = ::open(".tovrin-save-w0rk1n", O_RDONLY | O_CLOEXEC);
        QVERIFY(atWork >= 0);
        QCOMPARE(::flock(atWork, LOCK_EX), 0);
        writeBytes("notes.tovrin-save-x", "not ours to remove");

        QCOMPARE(saveFailure("new", "page.nvk"), std::string("no failure"));
        QCOMPARE(entries(),
                 QStringList({".tovrin-save-w0rk1n", "notes.tovrin-save-x", "page.nvk"}));
        ::close(atWork);
        QCOMPARE(saveFailure("again", "page.nvk"), std::string("no failure"));
        QCOMPARE(entries(), QStringList({"notes.tovrin-save-x", "page.nvk"}));
    }

private:
    std::unique_ptr<ScratchFolder> folder_;
};

QTEST_APPLESS_MAIN(TestSaveTargets)
#include "test_save_targets.moc"
