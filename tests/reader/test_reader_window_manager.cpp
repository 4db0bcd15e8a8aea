// SPDX-License-Identifier: GPL-2.0-or-later
// The reader window under a real window manager (Openbox) on a private X server, as a desktop
// shows it: the name its caption gives it, the maximize box, and its place on a small screen,
// there also with no window manager at all.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

#include "application.h"
#include "cp1251.h"
#include "modal_box_answerer.h"
#include "private_x_server.h"
#include "reader_window.h"
#include "wave_fixture.h"
#include "x_display.h"

using tovrin::Application;
using tovrin::reader::Form1;
using tovrin::test::ModalBoxAnswerer;
using tovrin::test::PrivateXServer;
using tovrin::test::XDisplay;

namespace {

constexpr int kWaitMs = 15000;
const QSize kClientArea(854, 592);

// The Motif decoration bits that a frame's maximize box and sizing handles answer to.
constexpr quint32 kDecorationResizeHandles = 1U << 2;
constexpr quint32 kDecorationMaximize = 1U << 6;

void writePage(const QString& name, const QByteArray& utf8Lines) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const std::string bytes = tovrin::cp1251::fromUtf8(utf8Lines.toStdString());
    QCOMPARE(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// A whole page whose slot 1, the caption, is `caption`.
QByteArray pageWithCaption(const QByteArray& caption) {
    QByteArray page = "Name\r\n" + caption + "\r\n";
    for (int slot = 2; slot < 18; ++slot) {
        page +=
            slot == 16 ? QByteArray("picture.bmp\r\n") : "p " + QByteArray::number(slot) + "\r\n";
    }
    return page;
}

}  // namespace

class TestReaderWindowManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!PrivateXServer::available() || openbox().isEmpty()) {
            QSKIP("Xvfb or Openbox is not installed");
        }
    }

    // Each test has a display of its own: a common desktop's screen, or a small one, and Openbox
    // on it unless the test's row says there is no window manager.
    void init() {
        const bool small = QTest::currentTestFunction() == QByteArray("smallScreen");
        xServer_ = std::make_unique<PrivateXServer>();
        QVERIFY2(xServer_->start(small ? QSize(1024, 768) : QSize(1280, 1024)),
                 "Xvfb did not start");
        x_ = std::make_unique<XDisplay>(xServer_->display());
        QVERIFY(x_->connected());
        windowManager_ = std::make_unique<QProcess>();
        if (QTest::currentDataTag() != QByteArray("no window manager")) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("DISPLAY"), xServer_->display());
            windowManager_->setProcessEnvironment(environment);
            windowManager_->start(openbox(), {"--sm-disable"});
            QVERIFY(windowManager_->waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(x_->windowManagerTakesWindows(), kWaitMs);
        }
        // The windows of this process go to that display, through X11.
        qputenv("DISPLAY", xServer_->display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");

        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        previousFolder_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder_->path()));
        tovrin::test::writeToneWave("music.wav", 300);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save("picture.bmp"));
        app_ = std::make_unique<Application>("test_reader_window_manager");
        app_->setTitle("Tovrin Engine Reader");
        answerer_ = std::make_unique<ModalBoxAnswerer>();
    }
    void cleanup() {
        answerer_.reset();
        app_.reset();
        Form1 = nullptr;
        QDir::setCurrent(previousFolder_);
        folder_.reset();
        x_.reset();
        if (windowManager_->state() != QProcess::NotRunning) {
            windowManager_->terminate();
            windowManager_->waitForFinished(5000);
        }
        windowManager_.reset();
        xServer_.reset();
    }

    // The window manager shows the name the caption gives: none for an empty caption, never
    // the program's own name.
    void nameIsTheCaption_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("a caption") << pageWithCaption("Викторина") << QByteArray("Викторина");
        QTest::newRow("an empty slot 1") << pageWithCaption("") << QByteArray();
        QTest::newRow("a page of one line") << QByteArray("Name\r\n") << QByteArray();
    }
    void nameIsTheCaption() {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, name);
        writePage("source.nvk", page);
        const unsigned window = showReader();
        QVERIFY(window != 0);
        QCOMPARE(x_->bytes(window, "_NET_WM_NAME").value_or("unset"), name);
        // The older name, read by older window managers; a Cyrillic one is compound text.
        if (name.isEmpty()) {
            QCOMPARE(x_->bytes(window, "WM_NAME").value_or("unset"), QByteArray());
        }
    }

    // The frame has a maximize box and no sizing handles; maximised, the client area grows to
    // the screen with every control in place, and restored it is the designed size again.
    void maximizeBoxEnlargesTheClientArea() {
        writePage("source.nvk", pageWithCaption("Викторина"));
        const unsigned window = showReader();
        QVERIFY(window != 0);
        const QSize designed = Form1->size();
        QWidget* clientArea = Form1->findChild<QWidget*>(QStringLiteral("clientArea"));
        QCOMPARE(clientArea->size(), kClientArea);

        QTRY_VERIFY_WITH_TIMEOUT(x_->atomNames(window, "_NET_WM_ALLOWED_ACTIONS")
                                     .contains("_NET_WM_ACTION_MAXIMIZE_VERT"),
                                 kWaitMs);
        QVERIFY(x_->atomNames(window, "_NET_WM_ALLOWED_ACTIONS")
                    .contains("_NET_WM_ACTION_MAXIMIZE_HORZ"));
        const QList<quint32> motif = x_->values(window, "_MOTIF_WM_HINTS");
        QCOMPARE(motif.size(), 5);
        QVERIFY(motif[2] & kDecorationMaximize);
        QVERIFY(!(motif[2] & kDecorationResizeHandles));

        x_->requestMaximized(window, true);
        QTRY_VERIFY_WITH_TIMEOUT(Form1->isMaximized(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(clientArea->width() > kClientArea.width() &&
                                     clientArea->height() > kClientArea.height(),
                                 kWaitMs);
        const struct {
            const char* name;
            QRect geometry;
        } controls[] = {{"A", {16, 8, 833, 33}},
                        {"D", {16, 88, 833, 33}},
                        {"Button5", {704, 328, 137, 25}},
                        {"obl", {8, 192, 297, 329}},
                        {"MediaPlayer1", {16, 168, 253, 20}}};
        for (const auto& control : controls) {
            QWidget* widget = clientArea->findChild<QWidget*>(QString::fromLatin1(control.name));
            QVERIFY2(widget != nullptr, control.name);
            QCOMPARE(widget->geometry(), control.geometry);
        }

        x_->requestMaximized(window, false);
        QTRY_COMPARE_WITH_TIMEOUT(Form1->size(), designed, kWaitMs);
        QCOMPARE(clientArea->size(), kClientArea);
    }

    // On a 1024 × 768 screen, where the designed place would put the window partly off the
    // screen, the whole window is on it, frame included, and it has the keyboard.
    void smallScreen_data() {
        QTest::addColumn<bool>("framed");
        QTest::newRow("Openbox") << true;
        QTest::newRow("no window manager") << false;
    }
    void smallScreen() {
        QFETCH(bool, framed);
        writePage("source.nvk", pageWithCaption("Викторина"));
        QVERIFY(showReader(framed) != 0);
        // The native window's frame is the one the window manager reports; the widget's copy is
        // only refreshed when the window moves.
        const QWindow* window = Form1->windowHandle();
        if (framed) {
            QTRY_VERIFY_WITH_TIMEOUT(window->frameGeometry().height() > window->height(), kWaitMs);
        }
        const QRect screen(0, 0, 1024, 768);
        QTRY_VERIFY_WITH_TIMEOUT(screen.contains(window->frameGeometry()), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Form1->isActiveWindow(), kWaitMs);
    }

private:
    static QString openbox() { return QStandardPaths::findExecutable(QStringLiteral("openbox")); }

    // Shows the reader window once the start message is answered; its X window.
    unsigned showReader(bool framed = true) {
        app_->AddWindow(Form1);
        Form1->show();
        if (!QTest::qWaitForWindowExposed(Form1, kWaitMs)) {
            return 0;
        }
        // Openbox has framed the window once it has set _NET_FRAME_EXTENTS on it.
        const auto window = static_cast<unsigned>(Form1->winId());
        const bool ready =
            !framed ||
            QTest::qWaitFor([&] { return !x_->values(window, "_NET_FRAME_EXTENTS").isEmpty(); },
                            kWaitMs);
        return ready ? window : 0;
    }

    std::unique_ptr<PrivateXServer> xServer_;
    std::unique_ptr<QProcess> windowManager_;
    std::unique_ptr<XDisplay> x_;
    std::unique_ptr<QTemporaryDir> folder_;
    QString previousFolder_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<ModalBoxAnswerer> answerer_;
};

QTEST_APPLESS_MAIN(TestReaderWindowManager)
#include "test_reader_window_manager.moc"
