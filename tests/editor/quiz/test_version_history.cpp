// SPDX-License-Identifier: GPL-2.0-or-later
// The version history over real files: what is kept and in what order, what is kept once, the
// bounds of a file and of the whole history, a sparse file kept with its holes, what holds
// nothing to lose, and a history that cannot be written.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTest>
#include <memory>
#include <string>

#include "file_fixture.h"
#include "file_names.h"
#include "file_read.h"
#include "version_history.h"

using tovrin::editor::FileVersion;
using tovrin::editor::VersionHistory;
using tovrin::editor::VersionLimits;
using tovrin::test::writeBytes;

namespace {

constexpr std::size_t kKiB = 1024;

// The file and bytes of each version, newest first.
QStringList listed(const VersionHistory& history) {
    QStringList listed;
    for (const FileVersion& version : history.versions()) {
        listed << QString::fromStdString(version.file).section('/', -2) + ": " +
                      QString::fromStdString(history.read(version));
    }
    return listed;
}

// Each version's file and first byte, newest first: the versions below are a letter repeated.
QStringList tags(const VersionHistory& history) {
    QStringList tags;
    for (const FileVersion& version : history.versions()) {
        tags << QString::fromStdString(version.file).section('/', -1) + " " +
                    QChar(history.read(version).front());
    }
    return tags;
}

// `size` bytes of `tag`: as many whole blocks on disk when `size` is a multiple of 4 KiB.
void writeTagged(const QString& name, std::size_t size, char tag) {
    writeBytes(name, QByteArray(static_cast<qsizetype>(size), tag));
}

// A file `size` long that holds data only in its first and last 4 KiB: "head…" and "…tail".
void writeSparse(const char* name, off_t size) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    const std::string head = "head" + std::string(4 * kKiB - 4, 'h');
    const std::string tail = std::string(4 * kKiB - 4, 't') + "tail";
    QVERIFY(::ftruncate(fd, size) == 0);
    QCOMPARE(::pwrite(fd, head.data(), head.size(), 0), ssize_t(head.size()));
    QCOMPARE(::pwrite(fd, tail.data(), tail.size(), size - off_t(tail.size())),
             ssize_t(tail.size()));
    ::close(fd);
}

std::string readAt(int fd, std::size_t size, off_t at) {
    std::string bytes(size, '\0');
    bytes.resize(std::size_t(std::max<ssize_t>(0, ::pread(fd, bytes.data(), size, at))));
    return bytes;
}

constexpr off_t kPageSize = 3 << 20;

// page.nvk, kPageSize long with data at its ends, its zeros holes or written out, a byte 'x' at
// `changedAt` unless it is -1, and `added` zeros after, in a hole.
void writePage(bool sparse, qint64 changedAt, int added) {
    writeSparse("page.nvk", kPageSize);
    if (!sparse) {
        writeBytes("page.nvk", tovrin::test::readBytes("page.nvk"));
    }
    const int fd = ::open("page.nvk", O_WRONLY);
    if (changedAt >= 0) {
        QCOMPARE(::pwrite(fd, "x", 1, off_t(changedAt)), ssize_t(1));
    }
    QVERIFY(::ftruncate(fd, kPageSize + added) == 0);
    ::close(fd);
}

}  // namespace

class TestVersionHistory : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<tovrin::test::ScratchFolder> folder_;
    QString historyFolder() const { return folder_->path() + "/history"; }

private slots:
    void init() {
        folder_ = std::make_unique<tovrin::test::ScratchFolder>();
        QVERIFY(folder_->isValid());
        QVERIFY(QDir().mkdir("compiled"));
    }
    void cleanup() { folder_.reset(); }

    // Each content once, newest first, across files and across runs, as it was kept; a relative
    // name and its full path are one file, and "\" parts a program file name.
    void keepsEachEarlierContentNewestFirst() {
        VersionHistory history(historyFolder().toStdString());
        writeBytes("compiled/source.nvk", "first");
        QVERIFY(history.keep("compiled\\source.nvk"));
        QVERIFY(history.keep("compiled/source.nvk"));
        writeBytes("compiled/source.nvk", "second");
        QVERIFY(history.keep((folder_->path() + "/compiled/source.nvk").toStdString()));
        writeBytes("source", "other");
        QVERIFY(history.keep("source"));

        const QString name = QDir(folder_->path()).dirName() + "/source";
        QCOMPARE(listed(VersionHistory(historyFolder().toStdString())),
                 QStringList({name + ": other", "compiled/source.nvk: second",
                              "compiled/source.nvk: first"}));
    }

    // A file's versions, oldest first, are each its own letter, `sizes` KiB long (0: 27 bytes);
    // `kept` is the letters that remain, newest first.
    void keepsTheVersionsThatFitItsBounds_data() {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<int>("versions");
        QTest::addColumn<int>("kibibytes");
        QTest::addColumn<QString>("kept");
        QTest::newRow("by count") << QList<int>{16, 16, 16, 16, 16} << 3 << 1000 << "edc";
        QTest::newRow("by bytes") << QList<int>{16, 16, 16, 16, 16} << 20 << 40 << "ed";
        QTest::newRow("a newest past the bytes") << QList<int>{16, 16, 64} << 20 << 32 << "c";
        QTest::newRow("a small old one past one that does not fit")
            << QList<int>{0, 640, 640} << 20 << 1024 << "ca";
        QTest::newRow("one that does not fit is not counted")
            << QList<int>{8, 24, 24} << 2 << 40 << "ca";
    }
    void keepsTheVersionsThatFitItsBounds() {
        QFETCH(QList<int>, sizes);
        QFETCH(int, versions);
        QFETCH(int, kibibytes);
        QFETCH(QString, kept);
        VersionHistory history(historyFolder().toStdString(),
                               VersionLimits{std::size_t(versions), kibibytes * kKiB});
        char tag = 'a';
        for (const int size : sizes) {
            writeTagged("page.nvk", size == 0 ? 27 : size * kKiB, tag++);
            QVERIFY(history.keep("page.nvk"));
        }
        QCOMPARE(tags(history).join("").remove("page.nvk "), kept);
    }

    // Over the whole history's bound, the oldest go first, whatever their file; each file's newest
    // only once no older one is left, and never the one just kept; one that alone is over it is
    // not kept, and nothing else changes.
    void boundsTheWholeHistoryOldestFirst() {
        VersionHistory history(historyFolder().toStdString(),
                               VersionLimits{20, 1000 * kKiB, 100 * kKiB});
        const auto keep = [&history](const char* name, std::size_t kibibytes, char tag) {
            writeTagged(name, kibibytes * kKiB, tag);
            return history.keep(name);
        };
        QVERIFY(keep("a", 32, '1'));
        QVERIFY(keep("b", 32, '1'));
        QVERIFY(keep("a", 32, '2'));
        QCOMPARE(tags(history), QStringList({"a 2", "b 1", "a 1"}));

        QVERIFY(keep("c", 32, '1'));
        QCOMPARE(tags(history), QStringList({"c 1", "a 2", "b 1"}));

        QVERIFY(keep("c", 64, '2'));
        QCOMPARE(tags(history), QStringList({"c 2", "a 2"}));

        QVERIFY(!keep("d", 128, '1'));
        QVERIFY(!keep("a", 128, '3'));
        QCOMPARE(tags(history), QStringList({"c 2", "a 2"}));
    }

    // A sparse file costs what it holds: its version keeps its holes, reads back as it was, and
    // the descriptor it was kept from reads on where it stood.
    void keepsASparseFileWithItsHoles() {
        constexpr off_t kSize = off_t{1} << 30;
        writeSparse("music.wav", kSize);
        const tovrin::OpenedFile file = tovrin::openForReading("music.wav");
        QCOMPARE(readAt(file.fd.get(), 4, 0), std::string("head"));
        QCOMPARE(::lseek(file.fd.get(), 4, SEEK_SET), off_t(4));

        VersionHistory history(historyFolder().toStdString());
        QVERIFY(history.keep(file, tovrin::fullPathText("music.wav")));
        QVERIFY(history.keep("music.wav"));

        const std::vector<FileVersion> versions = history.versions();
        QCOMPARE(versions.size(), std::size_t(1));
        QCOMPARE(versions.front().file, tovrin::fullPathText("music.wav"));
        QCOMPARE(versions.front().size, std::size_t(kSize));
        struct stat status {};
        QVERIFY(::stat(versions.front().stored.c_str(), &status) == 0);
        QCOMPARE(status.st_size, kSize);
        QVERIFY2(status.st_blocks * 512 <= off_t(64 * kKiB),
                 qPrintable(QString::number(status.st_blocks)));
        const tovrin::OpenedFile version = tovrin::openForReading(versions.front().stored);
        QCOMPARE(readAt(version.fd.get(), 4 * kKiB, 0), readAt(file.fd.get(), 4 * kKiB, 0));
        QCOMPARE(readAt(version.fd.get(), 4 * kKiB, kSize - off_t(4 * kKiB)),
                 readAt(file.fd.get(), 4 * kKiB, kSize - off_t(4 * kKiB)));

        char next[4] = {};
        QCOMPARE(::read(file.fd.get(), next, sizeof next), ssize_t(sizeof next));
        QCOMPARE(std::string(next, sizeof next), std::string("hhhh"));
    }

    // A page 3 MiB long with data at its ends, kept, then written again: kept twice only when it
    // differs, however far on, and whether the zeros between are holes or data in either.
    void keepsAContentOnceUnlessItDiffers_data() {
        QTest::addColumn<bool>("keptSparse");
        QTest::addColumn<qint64>("keptChangedAt");
        QTest::addColumn<bool>("nowSparse");
        QTest::addColumn<qint64>("nowChangedAt");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("versions");
        constexpr qint64 kSame = -1;
        constexpr qint64 kPastThePiece = 2 << 20;
        QTest::newRow("the same") << false << kSame << false << kSame << 0 << 1;
        QTest::newRow("the same, the kept one with holes")
            << true << kSame << false << kSame << 0 << 1;
        QTest::newRow("the same, this one with holes") << false << kSame << true << kSame << 0 << 1;
        QTest::newRow("a byte past the first piece")
            << false << kSame << false << kPastThePiece << 0 << 2;
        QTest::newRow("a byte where the kept one has a hole")
            << true << kSame << false << kPastThePiece << 0 << 2;
        QTest::newRow("a byte where this one has a hole")
            << false << kPastThePiece << true << kSame << 0 << 2;
        QTest::newRow("its last byte") << true << kSame << true << qint64(kPageSize - 1) << 0 << 2;
        QTest::newRow("a byte longer, in a hole") << false << kSame << true << kSame << 1 << 2;
    }
    void keepsAContentOnceUnlessItDiffers() {
        QFETCH(bool, keptSparse);
        QFETCH(qint64, keptChangedAt);
        QFETCH(bool, nowSparse);
        QFETCH(qint64, nowChangedAt);
        QFETCH(int, added);
        QFETCH(int, versions);
        VersionHistory history(historyFolder().toStdString());
        writePage(keptSparse, keptChangedAt, 0);
        QVERIFY(history.keep("page.nvk"));
        writePage(nowSparse, nowChangedAt, added);
        QVERIFY(history.keep("page.nvk"));
        QCOMPARE(int(history.versions().size()), versions);
        QVERIFY(QByteArray::fromStdString(history.read(history.versions().front())) ==
                tovrin::test::readBytes("page.nvk"));
    }

    // A file that is not there, a folder or a pipe: nothing to keep, and nothing lost.
    void keepsNothingOfWhatHoldsNoText_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("in a missing folder") << "folder missing";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("an open pipe") << "open pipe";
    }
    void keepsNothingOfWhatHoldsNoText() {
        QFETCH(QString, kind);
        VersionHistory history(historyFolder().toStdString());
        if (kind == "open pipe") {
            int ends[2];
            QVERIFY(::pipe(ends) == 0);
            tovrin::OpenedFile pipe{tovrin::UniqueFd(ends[0])};
            const tovrin::UniqueFd writer(ends[1]);
            QVERIFY(history.keep(pipe, tovrin::fullPathText("page.nvk")));
            QVERIFY(history.versions().empty());
            return;
        }
        if (kind == "folder") {
            QVERIFY(QDir().mkdir("page.nvk"));
        } else if (kind == "pipe") {
            QVERIFY(::mkfifo("page.nvk", 0644) == 0);
        }
        QVERIFY(history.keep(kind == "folder missing" ? "nowhere/page.nvk" : "page.nvk"));
        QVERIFY(history.versions().empty());
    }

    // Where the history cannot be written, keeping says so, and the file is untouched.
    void saysSoWhenItCannotKeep() {
        writeBytes(historyFolder(), "a file where the history's folder should be");
        writeBytes("page.nvk", "text");
        VersionHistory history(historyFolder().toStdString());
        QVERIFY(!history.keep("page.nvk"));
        QCOMPARE(tovrin::test::readBytes("page.nvk"), QByteArray("text"));
    }

    // A version the disk takes only part of is not kept at all, and the earlier ones stay.
    void keepsAVersionWholeOrNotAtAll() {
        VersionHistory history(historyFolder().toStdString());
        writeBytes("page.nvk", "first");
        QVERIFY(history.keep("page.nvk"));
        writeTagged("page.nvk", 1 << 20, 's');
        const std::optional<std::string> kept = tovrin::test::runInChild([&history] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{256 * kKiB, 256 * kKiB};
            ::setrlimit(RLIMIT_FSIZE, &small);
            return std::string(history.keep("page.nvk") ? "kept" : "not kept");
        });
        QCOMPARE(kept, std::optional<std::string>("not kept"));
        QCOMPARE(listed(history),
                 QStringList({QDir(folder_->path()).dirName() + "/page.nvk: first"}));
        // Nor is anything left of it.
        const QStringList folders =
            QDir(historyFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(folders.size(), 1);
        QCOMPARE(QDir(historyFolder() + '/' + folders.front())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                     .size(),
                 2);
    }
};

QTEST_GUILESS_MAIN(TestVersionHistory)
#include "test_version_history.moc"
