// SPDX-License-Identifier: GPL-2.0-or-later
// The version history over real files: what is kept and in what order, what is kept once, the
// bounds, what holds nothing to lose, and a history that cannot be written.
#include <sys/stat.h>

#include <QDir>
#include <QTest>
#include <memory>
#include <string>

#include "file_fixture.h"
#include "version_history.h"

using tovrin::editor::FileVersion;
using tovrin::editor::VersionHistory;
using tovrin::editor::VersionLimits;
using tovrin::test::writeBytes;

namespace {

// The file and bytes of each version, newest first.
QStringList listed(const VersionHistory& history) {
    QStringList listed;
    for (const FileVersion& version : history.versions()) {
        listed << QString::fromStdString(version.file).section('/', -2) + ": " +
                      QString::fromStdString(history.read(version));
    }
    return listed;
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

    // Each content once, newest first, across files and across runs; a relative name and its
    // full path are one file, and "\" parts a program file name.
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

    // The last versions within the count and the bytes, the newest whatever its size.
    void keepsTheLastVersionsWithinItsBounds_data() {
        QTest::addColumn<int>("versions");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("by count") << 3 << 1000 << QStringList{"5555", "4444", "333"};
        QTest::newRow("by bytes") << 20 << 8 << QStringList{"5555", "4444"};
        QTest::newRow("a newest past the bytes") << 20 << 2 << QStringList{"5555"};
    }
    void keepsTheLastVersionsWithinItsBounds() {
        QFETCH(int, versions);
        QFETCH(int, bytes);
        QFETCH(QStringList, kept);
        VersionHistory history(historyFolder().toStdString(),
                               VersionLimits{std::size_t(versions), std::size_t(bytes)});
        for (const char* content : {"1", "22", "333", "4444", "5555"}) {
            writeBytes("page.nvk", content);
            QVERIFY(history.keep("page.nvk"));
        }
        QStringList listedBytes;
        for (const QString& line : listed(history)) {
            listedBytes << line.section(": ", 1);
        }
        QCOMPARE(listedBytes, kept);
    }

    // A file that is not there, a folder or a pipe: nothing to keep, and nothing lost.
    void keepsNothingOfWhatHoldsNoText_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("in a missing folder") << "folder missing";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a pipe") << "pipe";
    }
    void keepsNothingOfWhatHoldsNoText() {
        QFETCH(QString, kind);
        if (kind == "folder") {
            QVERIFY(QDir().mkdir("page.nvk"));
        } else if (kind == "pipe") {
            QVERIFY(::mkfifo("page.nvk", 0644) == 0);
        }
        VersionHistory history(historyFolder().toStdString());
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
};

QTEST_GUILESS_MAIN(TestVersionHistory)
#include "test_version_history.moc"
