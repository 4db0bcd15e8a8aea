// SPDX-License-Identifier: GPL-2.0-or-later
// The built nvreader on a private X server: the start message comes before the window, the
// window opens at its place, and closing it by its frame ends the program.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "cp1251.h"
#include "private_x_server.h"
#include "wave_fixture.h"
#include "x_display.h"

using tovrin::test::PrivateXServer;
using tovrin::test::XDisplay;

namespace {

// Limit for one wait, not for the whole test: both window waits and the wait for the program's end
// get the full time.
constexpr int kTimeoutMs = 15000;

// Asks the X server every 50 ms until a matching window is shown, as the reader is another process
// and sends the test no signal. Gives nothing once the time is up, which the caller must check
// before using the window.
std::optional<XDisplay::Window> waitForShown(XDisplay& display, const QString& prefix) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kTimeoutMs) {
        if (auto window = display.findShown(prefix)) {
            return window;
        }
        QTest::qWait(50);
    }
    return std::nullopt;
}

}  // namespace

// Runs the real program as a child process and watches it from outside through its own X
// connection.
class TestNvreaderProgram : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A skip in initTestCase skips the whole class, so a machine without Xvfb reports a skip
        // and not a failure.
        if (!PrivateXServer::available()) {
            QSKIP("Xvfb is not installed");
        }
        QVERIFY2(xServer_.start(), "Xvfb did not start");
        // Read after the start, when the server has its display.
        display_ = xServer_.display();
    }

    void startMessageThenWindowThenCloseEnds() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile page(QDir(dir.path()).filePath("source.nvk"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        // One line per slot, counted from 0: the caption is slot 1 and the start message slot 2.
        // The run of empty lines puts picture.bmp at slot 16 and the closing text at slot 17. The
        // bytes are written as Windows-1251.
        page.write(tovrin::cp1251::fromUtf8("Name\r\nВикторина\r\nНачнём\r\nДа\r\nНет\r\n"
                                            "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
                                            "picture.bmp\r\nКонец\r\n")
                       .c_str());
        // Flushes the page to disk before the reader, a separate process, opens it.
        page.close();
        // Without its music and picture the start-up would stop with an error box.
        tovrin::test::writeToneWave(QDir(dir.path()).filePath("music.wav"), 500);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(QDir(dir.path()).filePath("picture.bmp")));

        QProcess reader;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display_);
        // Makes Qt use X11 in the child, even when the desktop running the test would choose
        // another platform.
        environment.insert("QT_QPA_PLATFORM", "xcb");
        reader.setProcessEnvironment(environment);
        // The page, music and picture are found by relative names, so the child has to start in
        // their folder.
        reader.setWorkingDirectory(dir.path());
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader.start(QStringLiteral(NVREADER_PATH), {});
        QVERIFY(reader.waitForStarted());

        XDisplay x(display_);
        QVERIFY(x.connected());
        const auto box = waitForShown(x, "Tovrin Engine Reader");
        QVERIFY2(box.has_value(), "no start message");
        // The window is shown only once the start message has been closed.
        QVERIFY(!x.findShown(QString::fromUtf8("Викторина")).has_value());
        // The start-up waits on this box, so the window awaited next cannot appear until it is
        // closed.
        x.askToClose(box->id);

        const auto window = waitForShown(x, QString::fromUtf8("Викторина"));
        QVERIFY2(window.has_value(), "no reader window");
        QCOMPARE(window->geometry.topLeft(), QPoint(196, 249));
        QCOMPARE(window->geometry.width(), 854);
        // Position and width are exact, but the height has only a lower bound.
        QVERIFY(window->geometry.height() > 592);
        QCOMPARE(reader.state(), QProcess::Running);

        x.askToClose(window->id);
        QVERIFY(reader.waitForFinished(kTimeoutMs));
        // Checked before the exit code, which means something only after a normal end and not
        // after a crash.
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 0);
    }

private:
    PrivateXServer xServer_;
    QString display_;
};

// The test process opens no window of its own, so it needs no display, but QProcess and qWait need
// the core application.
QTEST_GUILESS_MAIN(TestNvreaderProgram)

#include "test_nvreader_program.moc"
