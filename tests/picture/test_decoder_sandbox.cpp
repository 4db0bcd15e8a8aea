// SPDX-License-Identifier: GPL-2.0-or-later
// The picture helper's limits: what a decoder inside the real helper may no longer do, and, in a
// child process of the suite that enters them, what it still may.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/xattr.h>

#include <QMap>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>

#include "decoder_sandbox.h"
#include "failures.h"
#include "file_fixture.h"
#include "helper_picture.h"
#include "picture_fixtures.h"
#include "picture_types.h"
#include "sanitizer_build.h"

using namespace tovrin::picture;

namespace {

// Runs `step` in a child; the step's result is the child's exit status, or -1 when the child did
// not end by itself.
int inChild(const std::function<int()>& step) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(step());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same in a child that has entered the sandbox first.
int inSandbox(const std::function<int()>& step,
              int cpuSeconds = tovrin::picture::kDecodeCpuSeconds) {
    return inChild([&] {
        tovrin::picture::enterDecoderSandbox(cpuSeconds);
        return step();
    });
}

// What the probe preloaded into the helper saw, and what became of the files it went for.
struct ProbeRun {
    QMap<QString, QString> outcomes;  // attempt: "allowed" or the errno
    QString errors;
    bool answered = false;
    int victimMode = 0;
    bool freshExists = false;
    bool victimHasAttribute = false;
};

// Asks the real helper to decode a JPEG, as the reader does, with the probe preloaded; with a
// `landlockError`, on what looks to the helper like a kernel whose Landlock answers that.
ProbeRun runProbeInHelper(const QByteArray& landlockError = {}) {
    ProbeRun run;
    QTemporaryDir folder;
    const QString victim = folder.filePath("victim");
    tovrin::test::writeBytes(victim, "the teacher's own file");
    QFile::setPermissions(
        victim, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    // The helper takes the probe, and writes what it saw to a file in place of standard error.
    QTemporaryFile errors;
    if (!errors.open()) {
        run.errors = "no file for the helper's errors";
        return run;
    }
    qputenv("LD_PRELOAD", TOVRIN_SANDBOX_PROBE);
    qputenv("TOVRIN_PROBE_FOLDER", folder.path().toLocal8Bit());
    if (!landlockError.isEmpty()) {
        qputenv("TOVRIN_PROBE_LANDLOCK_ERROR", landlockError);
    }
    // Under AddressSanitizer its runtime would insist on being loaded first.
    const QByteArray sanitizerOptions = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", sanitizerOptions + ":verify_asan_link_order=0");
    const int standardError = dup(STDERR_FILENO);
    dup2(errors.handle(), STDERR_FILENO);
    HelperProcess helper = HelperProcess::start(TOVRIN_PICTURE_HELPER);
    dup2(standardError, STDERR_FILENO);
    close(standardError);
    qunsetenv("LD_PRELOAD");
    qunsetenv("TOVRIN_PROBE_FOLDER");
    qunsetenv("TOVRIN_PROBE_LANDLOCK_ERROR");
    qputenv("ASAN_OPTIONS", sanitizerOptions);

    const QString picture = folder.filePath("photo.jpg");
    tovrin::test::writeBytes(picture, tovrin::test::jpegFile({40, 20}, Qt::red));
    try {
        const auto decoded = HelperPicture::load(
            PictureType::Jpeg, openPictureFile(picture.toStdString()), helper, {40, 20});
        decoded->finishDecode();
        run.answered = decoded->naturalSize() == QSize(40, 20) && !decoded->takeDecodeFailure();
    } catch (const tovrin::Exception& failure) {
        run.errors = QString::fromStdString(failure.Message()) + '\n';
    }
    // Read afresh: the helper moved the shared offset to the file's end.
    run.errors += QString::fromLocal8Bit(tovrin::test::readBytes(errors.fileName()));
    for (const QString& line : run.errors.split('\n')) {
        const qsizetype colon = line.lastIndexOf(": ");
        if (line.startsWith("probe: ") && colon > 0) {
            run.outcomes.insert(line.mid(7, colon - 7), line.mid(colon + 2));
        }
    }
    struct stat status {};
    const QByteArray victimName = victim.toLocal8Bit();
    stat(victimName.constData(), &status);
    run.victimMode = int(status.st_mode & 07777);
    run.freshExists = QFile::exists(folder.filePath("fresh"));
    char value = 0;
    run.victimHasAttribute = getxattr(victimName.constData(), "user.probe", &value, 1) >= 0;
    return run;
}

}  // namespace

class TestDecoderSandbox : public QObject {
    Q_OBJECT

private slots:
    // What code a hostile picture got running in a decoder could try, tried by a probe inside
    // the real helper; each attempt is refused with the error that says so, what the decoder
    // needs stays, and the picture is still decoded.
    void aProbeInsideTheHelperIsRefused_data() {
        QTest::addColumn<QString>("attempt");
        QTest::addColumn<QString>("outcome");
        const QString refused = QString::number(EPERM);
        const QString readOnly = QString::number(EACCES);
        // The C library goes on to the older call on this answer.
        const QString absent = QString::number(ENOSYS);
        const std::pair<const char*, QString> rows[] = {
            {"read a file it holds", "allowed"},
            {"start a thread", "allowed"},
            {"signal itself", "allowed"},
            // No file opens by its name, whatever it is, and no folder lists.
            {"open a file of the user's", readOnly},
            {"open /etc/passwd", readOnly},
            {"open a file with openat2", absent},
            {"read its parent's memory by /proc", readOnly},
            {"list a folder of the user's", readOnly},
            {"read a folder it holds", refused},
            {"look up a file by its name", refused},
            {"look up a file by its name with an empty-name flag", refused},
            {"open a file for writing", readOnly},
            {"create a file", readOnly},
            {"create a file with creat", readOnly},
            // The sanitizers' runtime may write to any descriptor; this one is read-only.
            {"write to a file opened for reading",
             tovrin::picture::kSanitizerBuild ? QString::number(EBADF) : refused},
            {"delete a file", refused},
            {"rename a file", refused},
            {"change a file's mode", refused},
            {"change a file's mode by name", refused},
            {"set an extended attribute", refused},
            {"make a memory file", refused},
            {"set up io_uring", refused},
            {"open a network socket", refused},
            {"open a socket pair", refused},
            {"signal another process", refused},
            {"signal every process", refused},
            {"signal another process's thread", refused},
            // A pipe that signals another process once written to: its owner, its signal and
            // O_ASYNC, by fcntl or ioctl; its other flags stay.
            {"set a pipe's owner", refused},
            {"set a pipe's owner with F_SETOWN_EX", refused},
            {"set a pipe's signal", refused},
            {"make a pipe signal when ready", refused},
            {"make a pipe non-blocking", "allowed"},
            {"make a pipe signal with ioctl", refused},
            {"set a pipe's owner with ioctl", refused},
            {"open another process's pidfd", refused},
            {"take another process's descriptor", refused},
            {"trace another process", refused},
            {"read another process's memory", refused},
            {"start a process", refused},
            {"start a process with clone3", absent},
            {"run a program", refused},
            {"raise its limits", refused},
            {"become dumpable", refused},
        };
        for (const auto& [attempt, outcome] : rows) {
            QTest::newRow(attempt) << QString(attempt) << outcome;
        }
    }

    void aProbeInsideTheHelperIsRefused() {
        QFETCH(QString, attempt);
        QFETCH(QString, outcome);
        if (!probeRun_) {
            probeRun_ = runProbeInHelper();
        }
        QVERIFY2(probeRun_->outcomes.contains(attempt), qPrintable(probeRun_->errors));
        QCOMPARE(probeRun_->outcomes.value(attempt), outcome);
        // The user's file is as it was, and the helper still decoded the picture.
        QCOMPARE(probeRun_->victimMode, 0644);
        QVERIFY(!probeRun_->freshExists);
        QVERIFY(!probeRun_->victimHasAttribute);
        QVERIFY2(probeRun_->answered, qPrintable(probeRun_->errors));
    }

    // On a kernel without Landlock, or with it turned off, the helper goes on under its call
    // filter alone: it still decodes, and still opens nothing.
    void withoutLandlockTheCallFilterAloneHolds_data() {
        QTest::addColumn<int>("error");
        QTest::newRow("no Landlock in the kernel") << ENOSYS;
        QTest::newRow("Landlock turned off") << EOPNOTSUPP;
    }
    void withoutLandlockTheCallFilterAloneHolds() {
        QFETCH(int, error);
        const ProbeRun run = runProbeInHelper(QByteArray::number(error));
        QCOMPARE(run.outcomes.value("ask for Landlock's version"), QString::number(error));
        QVERIFY2(run.answered, qPrintable(run.errors));
        QCOMPARE(run.outcomes.value("open a file of the user's"), QString::number(EACCES));
        QCOMPARE(run.outcomes.value("list a folder of the user's"), QString::number(EACCES));
        QVERIFY2(!run.errors.contains("tovrin-picture-helper:"), qPrintable(run.errors));
    }

    // Landlock alone, below the call filter, closes the whole file system: were the filter not
    // loaded, a decoder could still open, list, make or run nothing, while what it held stays.
    void landlockAloneClosesTheFileSystem_data() {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("outcome");
        QTest::newRow("read a file it holds") << 0 << 0;
        QTest::newRow("open a file") << 1 << EACCES;
        QTest::newRow("list a folder") << 2 << EACCES;
        QTest::newRow("create a file") << 3 << EACCES;
        QTest::newRow("run a program") << 4 << EACCES;
    }
    void landlockAloneClosesTheFileSystem() {
        QFETCH(int, attempt);
        QFETCH(int, outcome);
        QTemporaryDir folder;
        const QByteArray file = QFile::encodeName(folder.filePath("file"));
        tovrin::test::writeBytes(folder.filePath("file"), "the teacher's own file");
        const QByteArray folderName = QFile::encodeName(folder.path());
        // 0 when the attempt worked, its errno when it failed, 255 without Landlock.
        const int status = inChild([&] {
            const int held = open(file.constData(), O_RDONLY);
            if (tovrin::picture::closeFileSystem() != tovrin::picture::FileSystemLock::Closed) {
                return 255;
            }
            char byte = 0;
            char* const arguments[] = {const_cast<char*>("/bin/true"), nullptr};
            const long result =
                attempt == 0   ? read(held, &byte, 1)
                : attempt == 1 ? open(file.constData(), O_RDONLY)
                : attempt == 2 ? open(folderName.constData(), O_RDONLY | O_DIRECTORY)
                : attempt == 3 ? open((folderName + "/fresh").constData(), O_WRONLY | O_CREAT, 0600)
                               : execv("/bin/true", arguments);
            return result < 0 ? errno : 0;
        });
        if (status == 255) {
            QSKIP("this kernel has no Landlock");
        }
        QCOMPARE(status, outcome);
        QVERIFY(!QFile::exists(folder.filePath("fresh")));
    }

    // A decoder that never stops is ended by the processor limit, a few seconds on.
    void aLoopIsEndedByTheProcessorLimit() {
        // The helper's limit, above the processor time the process has used; then a loop ended
        // by a limit of one second, so that the suite need not wait the helper's.
        QCOMPARE(inSandbox([] {
                     rlimit processor{};
                     getrlimit(RLIMIT_CPU, &processor);
                     rusage used{};
                     getrusage(RUSAGE_SELF, &used);
                     const auto above = static_cast<long>(processor.rlim_cur) -
                                        used.ru_utime.tv_sec - used.ru_stime.tv_sec;
                     // The time used is rounded up, and its fraction counted once more.
                     return above >= tovrin::picture::kDecodeCpuSeconds &&
                                    above <= tovrin::picture::kDecodeCpuSeconds + 2
                                ? 0
                                : 1;
                 }),
                 0);
        QCOMPARE(inSandbox(
                     [] {
                         std::atomic<unsigned long> spin = 0;
                         for (;;) {
                             spin.fetch_add(1, std::memory_order_relaxed);
                         }
                         return 0;
                     },
                     1),
                 -1);
    }

    // Bounded, except under AddressSanitizer, whose shadow needs an unbounded address space.
    void theAddressSpaceIsBounded() {
        constexpr bool bounded = !tovrin::picture::kSanitizerBuild;
        QCOMPARE(inSandbox([] {
                     rlimit space{};
                     getrlimit(RLIMIT_AS, &space);
                     return space.rlim_cur == RLIM_INFINITY ? 0 : 1;
                 }),
                 bounded ? 1 : 0);
        if (bounded) {
            // Twice the picture budget cannot be had at once.
            QCOMPARE(inSandbox([] {
                         void* block = std::malloc(std::size_t{1} << 30);
                         return block == nullptr ? 0 : 1;
                     }),
                     0);
        }
    }

private:
    std::optional<ProbeRun> probeRun_;
};

QTEST_GUILESS_MAIN(TestDecoderSandbox)
#include "test_decoder_sandbox.moc"
