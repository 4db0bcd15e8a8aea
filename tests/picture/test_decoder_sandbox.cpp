// SPDX-License-Identifier: GPL-2.0-or-later
// The picture helper's limits, entered in a child process of the suite: what a decoder there may
// no longer do, and what it still may.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>

#include "decoder_sandbox.h"

namespace {

// Runs `step` in a child that has entered the sandbox; the step's result is the child's exit
// status, or -1 when the child did not end by itself.
int inSandbox(const std::function<int()>& step) {
    const pid_t child = fork();
    if (child == 0) {
        tovrin::reader::enterDecoderSandbox();
        _exit(step());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The errno a failed call left, or 0 when it succeeded.
int errorOf(int result) {
    return result < 0 ? errno : 0;
}

}  // namespace

class TestDecoderSandbox : public QObject {
    Q_OBJECT

private slots:
    void forbidsWritingTheNetworkAndPrograms() {
        QTemporaryDir dir;
        const QByteArray existing = (dir.path() + "/existing").toLocal8Bit();
        const QByteArray fresh = (dir.path() + "/fresh").toLocal8Bit();
        close(open(existing.constData(), O_WRONLY | O_CREAT, 0644));

        QCOMPARE(inSandbox([&] { return errorOf(open(existing.constData(), O_WRONLY)); }), EACCES);
        QCOMPARE(inSandbox([&] { return errorOf(open(existing.constData(), O_RDWR)); }), EACCES);
        QCOMPARE(inSandbox([&] {
                     return errorOf(openat(AT_FDCWD, fresh.constData(), O_RDONLY | O_CREAT, 0644));
                 }),
                 EACCES);
        QCOMPARE(inSandbox([&] { return errorOf(unlink(existing.constData())); }), EPERM);
        QCOMPARE(inSandbox([&] { return errorOf(mkdir(fresh.constData(), 0755)); }), EPERM);
        QCOMPARE(inSandbox([] { return errorOf(socket(AF_INET, SOCK_STREAM, 0)); }), EPERM);
        QCOMPARE(inSandbox([] {
                     char* const arguments[] = {const_cast<char*>("/bin/true"), nullptr};
                     return errorOf(execv("/bin/true", arguments));
                 }),
                 EPERM);
        QVERIFY(QFile::exists(QString::fromLocal8Bit(existing)));
        QVERIFY(!QFile::exists(QString::fromLocal8Bit(fresh)));
    }

    // Reading files stays: the fonts and the decoders' own data are read as they run.
    void readingStays() {
        QCOMPARE(inSandbox([] {
                     const int file = open("/proc/self/status", O_RDONLY);
                     char byte = 0;
                     return file >= 0 && read(file, &byte, 1) == 1 ? 0 : 1;
                 }),
                 0);
    }

    // A decoder that never stops is ended by the processor limit, a few seconds on.
    void aLoopIsEndedByTheProcessorLimit() {
        QCOMPARE(inSandbox([] {
                     std::atomic<unsigned long> spin = 0;
                     for (;;) {
                         spin.fetch_add(1, std::memory_order_relaxed);
                     }
                     return 0;
                 }),
                 -1);
    }

    // Bounded, except under AddressSanitizer, whose shadow needs an unbounded address space.
    void theAddressSpaceIsBounded() {
#if defined(__SANITIZE_ADDRESS__)
        constexpr bool bounded = false;
#else
        constexpr bool bounded = true;
#endif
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
};

QTEST_GUILESS_MAIN(TestDecoderSandbox)
#include "test_decoder_sandbox.moc"
