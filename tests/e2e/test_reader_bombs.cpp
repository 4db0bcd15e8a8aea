// SPDX-License-Identifier: GPL-2.0-or-later
// The built nvreader on its own X display, given files made to hurt it: pictures of a few bytes
// that would decode to gigabytes, a picture that is a pipe or a device, and music that would.
// Each picture ends in its error box; the window then shows, the reader lives on to close
// normally, and no process of it held more than the picture budget and its own room. The music
// plays in what its buffers hold.
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "desktop.h"
#include "libjpeg_files.h"
#include "picture_fixtures.h"
#include "program.h"
#include "soak_memory.h"
#include "window_pictures.h"

using tovrin::e2e::Desktop;
using tovrin::e2e::ShownWindow;

namespace {

const QString kTitle = QStringLiteral("Tovrin Engine Reader");
const QString kPageName = QStringLiteral("Bombs");
const QPoint kWindowPlace(196, 249);
// The reader's own room besides a picture's 512 MiB.
constexpr long kPeakLimitMiB = 512 + 512;
// The reader playing music: itself and its sound buffers.
constexpr long kMusicLimitMiB = 256;

bool isReaderWindow(const ShownWindow& window) {
    return window.geometry.topLeft() == kWindowPlace;
}

// Page 1 naming `picture` in slot 16; every other slot holds plain words.
void writePage(const QString& path, const QString& picture) {
    QStringList lines;
    for (int slot = 0; slot < 18; ++slot) {
        lines << QString("slot %1").arg(slot);
    }
    lines[1] = kPageName;
    lines[16] = picture;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write((lines.join("\r\n") + "\r\n").toLatin1()) > 0);
}

// The largest peak of the processes this one has reaped: the readers and their helpers.
long reapedPeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024;
}

// Silence as 16-bit FLAC: a few bytes a second, however many samples it stands for.
bool writeSilentFlac(const QString& path, int channels, int rate, int seconds) {
    SF_INFO format{};
    format.samplerate = rate;
    format.channels = channels;
    format.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &format);
    if (file == nullptr) {
        return false;
    }
    const std::vector<short> second(std::size_t(rate) * std::size_t(channels), 0);
    bool written = true;
    for (int count = 0; count < seconds && written; ++count) {
        written = sf_writef_short(file, second.data(), rate) == rate;
    }
    return sf_close(file) == 0 && written;
}

}  // namespace

class TestReaderBombs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const QString missing = Desktop::missingTool();
        if (!missing.isEmpty()) {
            QSKIP(qPrintable(missing + " is not installed"));
        }
        // Without music the start stops before the picture.
        if (!tovrin::e2e::soundServerRunning()) {
            QSKIP("no sound server: the reader's start stops at the music");
        }
    }

    void eachBombEndsInThePicturesErrorBox_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");  // empty for a pipe or a device
        const QColor c(30, 60, 200);
        using namespace tovrin::test;
        QTest::newRow("run-length bmp of 16000 x 16000 in 120 bytes")
            << "huge.bmp" << rle4BitmapFile({16000, 16000}, c);
        QTest::newRow("ico holding a grey PNG of 8200 x 8200")
            << "huge.ico" << greyPngIconFile({8200, 8200});
        QTest::newRow("wmf holding a bitmap of 65535 x 65535")
            << "huge.wmf" << placeableMetafile({60, 40}, c, {}, {65535, 65535});
        QTest::newRow("jpeg of 384 scans claiming 16384 a side")
            << "huge.jpg" << withJpegSize(manyScanJpegFile({16, 16}, c), {16384, 16384});
        QTest::newRow("progressive CMYK jpeg claiming 12000 a side")
            << "cmyk.jpg" << withJpegSize(manyScanJpegFile({16, 16}, c, true), {12000, 12000});
        QTest::newRow("named pipe") << "pipe.bmp" << QByteArray();
        QTest::newRow("link to /dev/zero") << "zero.jpg" << QByteArray();
    }
    void eachBombEndsInThePicturesErrorBox() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(TOVRIN_QUIZ_DIR "/music.wav"),
                            folder.filePath("music.wav")));
        writePage(folder.filePath("source.nvk"), name);
        const QByteArray picture = QFile::encodeName(folder.filePath(name));
        if (name == "pipe.bmp") {
            QCOMPARE(mkfifo(picture.constData(), 0600), 0);
        } else if (name == "zero.jpg") {
            QCOMPARE(symlink("/dev/zero", picture.constData()), 0);
        } else {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }

        Desktop desktop;
        QVERIFY2(desktop.start(), "Xvfb did not start");
        QProcess reader;
        QVERIFY(tovrin::e2e::startProgram(reader, QStringLiteral(NVREADER_PATH), folder.path(),
                                          desktop.display()));
        const auto isBox = [](const ShownWindow& w) {
            return w.name == kTitle && !isReaderWindow(w);
        };
        const auto start = desktop.waitForWindow(isBox);
        QVERIFY2(start.has_value(), "no start message");
        QVERIFY(!tovrin::e2e::showsErrorIcon(desktop.capture(start->id)));
        QVERIFY(desktop.keys(start->id, {"Return"}) && desktop.waitUntilGone(start->id));

        const auto error = desktop.waitForWindow(isBox);
        QVERIFY2(error.has_value(), "no box for the picture");
        QVERIFY(
            tovrin::e2e::showsErrorIcon(desktop.capture(error->id, tovrin::e2e::showsErrorIcon)));
        QVERIFY(desktop.keys(error->id, {"Return"}) && desktop.waitUntilGone(error->id));

        const auto window = desktop.waitForWindow(isReaderWindow);
        QVERIFY2(window.has_value(), "no reader window after the picture's box");
        desktop.askToClose(window->id);
        QVERIFY(reader.waitForFinished(tovrin::e2e::kWaitMs));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 0);
        const long peak = reapedPeakMiB();
        QVERIFY2(peak < kPeakLimitMiB, qPrintable(QString("peak %1 MiB").arg(peak)));
    }

    // 954 KB of FLAC named music.wav that decodes to 1.8 GB: eight channels at 192 kHz for ten
    // minutes. The window shows, and the reader holds what its sound buffers hold, not the file.
    void aLongManyChannelFlacPlaysInBoundedMemory() {
        QTemporaryDir folder;
        QVERIFY(writeSilentFlac(folder.filePath("music.wav"), 8, 192000, 600));
        QVERIFY(QFile::copy(QStringLiteral(TOVRIN_QUIZ_DIR "/russia.jpg"),
                            folder.filePath("russia.jpg")));
        writePage(folder.filePath("source.nvk"), "russia.jpg");

        Desktop desktop;
        QVERIFY2(desktop.start(), "Xvfb did not start");
        QProcess reader;
        QVERIFY(tovrin::e2e::startProgram(reader, QStringLiteral(NVREADER_PATH), folder.path(),
                                          desktop.display()));
        const auto start = desktop.waitForWindow(
            [](const ShownWindow& w) { return w.name == kTitle && !isReaderWindow(w); });
        QVERIFY2(start.has_value(), "no start message");
        QVERIFY(desktop.keys(start->id, {"Return"}) && desktop.waitUntilGone(start->id));
        const auto window = desktop.waitForWindow(
            [](const ShownWindow& w) { return isReaderWindow(w) && w.name == kPageName; });
        QVERIFY2(window.has_value(), "no reader window while the music plays");
        std::int64_t peak = 0;
        for (int sample = 0; sample < 20; ++sample) {
            peak = std::max(peak, tovrin::test::residentBytesOf(reader.processId()) >> 20);
            QTest::qWait(100);
        }
        QVERIFY2(peak > 0 && peak < kMusicLimitMiB, qPrintable(QString("%1 MiB").arg(peak)));
        desktop.askToClose(window->id);
        QVERIFY(reader.waitForFinished(tovrin::e2e::kWaitMs));
        QCOMPARE(reader.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestReaderBombs)

#include "test_reader_bombs.moc"
