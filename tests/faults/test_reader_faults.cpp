// SPDX-License-Identifier: GPL-2.0-or-later
// The reader when the world changes under it: a page file deleted or replaced between two
// clicks, and the sound server going away while the music plays. The real window, offscreen.
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "application.h"
#include "cp1251.h"
#include "failures.h"
#include "media_player.h"
#include "modal_box_answerer.h"
#include "private_sound_server.h"
#include "reader_window.h"
#include "system_error_text.h"
#include "usable_buttons.h"
#include "wave_fixture.h"

using tovrin::Application;
using tovrin::reader::Form1;
using tovrin::reader::MediaPlayer;
using tovrin::reader::MusicDevice;
using tovrin::reader::PlayerButton;
using tovrin::test::ModalBoxAnswerer;
using tovrin::test::PrivateSoundServer;
using tovrin::test::usableButtons;

namespace {

QString runtimeDir;

// A page whose slot k reads "<word> k", but for slot 16, which names the test's picture.
void writePage(const QString& name, const QString& word) {
    QStringList lines;
    for (int slot = 0; slot < 18; ++slot) {
        lines << QString("%1 %2").arg(word).arg(slot);
    }
    lines[16] = QStringLiteral("picture.bmp");
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const std::string bytes = tovrin::cp1251::fromUtf8(lines.join("\r\n").toStdString() + "\r\n");
    QCOMPARE(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

QString reasonText(int errnum) {
    return QString::fromStdString(tovrin::systemErrorText(errnum));
}

}  // namespace

class TestReaderFaults : public QObject {
    Q_OBJECT

private slots:
    void init() {
        app_ = std::make_unique<Application>("test_reader_faults");
        app_->setTitle("Tovrin Engine Reader");
        answerer_ = std::make_unique<ModalBoxAnswerer>();
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        previous_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_->path()));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save("picture.bmp"));
    }
    void cleanup() {
        answerer_.reset();
        // The window goes, and with it the music device, whatever state its server is in.
        app_.reset();
        Form1 = nullptr;
        QDir::setCurrent(previous_);
        dir_.reset();
    }

    // Page 1 shown, then a page file goes away before its button is clicked: the open error
    // with its full path, the window still answering from page 1, and another page still opens.
    void pageFileGoneBetweenTwoClicks_data() {
        QTest::addColumn<bool>("shownBefore");  // the page was visited once before it went
        QTest::addColumn<bool>("directory");    // a directory stands in its place
        QTest::newRow("deleted") << false << false;
        QTest::newRow("deleted after a visit") << true << false;
        QTest::newRow("replaced by a directory") << false << true;
    }
    void pageFileGoneBetweenTwoClicks() {
        QFETCH(bool, shownBefore);
        QFETCH(bool, directory);
        writePage("source.nvk", QString::fromUtf8("Первая"));
        writePage("source2.nvk", QString::fromUtf8("Вторая"));
        writePage("source3.nvk", QString::fromUtf8("Третья"));
        app_->AddWindow(Form1);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        if (shownBefore) {
            click("next");
            click("Button1");
        }
        const QString current = shownBefore ? "Третья" : "Первая";
        QCOMPARE(Form1->windowTitle(), current + " 1");

        QVERIFY(QFile::remove("source2.nvk"));
        if (directory) {
            QVERIFY(QDir().mkdir("source2.nvk"));
        }
        const qsizetype before = answerer_->boxes().size();
        click("next");
        QCOMPARE(answerer_->boxes().size(), before + 1);
        const ModalBoxAnswerer::Box box = answerer_->boxes().last();
        QCOMPARE(box.kind, ModalBoxAnswerer::Kind::Error);
        QCOMPARE(box.title, QString("Tovrin Engine Reader"));
        QCOMPARE(box.text, QString("Cannot open file \"%1\". %2.")
                               .arg(QDir::current().filePath("source2.nvk"),
                                    reasonText(directory ? EISDIR : ENOENT)));
        // Nothing changed: caption, answers and the answer boxes are those of the page before.
        QCOMPARE(Form1->windowTitle(), current + " 1");
        QCOMPARE(button("A")->text(), current + " 3");
        click("A");
        QCOMPARE(answerer_->boxes().last().text, current + " 11");

        // Another page still opens, with its start message.
        click("Button1");
        QCOMPARE(answerer_->boxes().last().kind, ModalBoxAnswerer::Kind::Message);
        QCOMPARE(answerer_->boxes().last().text, QString::fromUtf8("Третья 2"));
        QCOMPARE(Form1->windowTitle(), QString::fromUtf8("Третья 1"));
    }

    // A server that takes the connection and never answers (stopped here) holds the start-up
    // back for at most 2 s; the music then fails as with no server at all. Without a limit the
    // reader showed nothing for about 30 s.
    void aSoundServerThatDoesNotAnswerIsGivenUpSoon() {
        if (!PrivateSoundServer::available()) {
            QSKIP("pulseaudio and pactl are needed");
        }
        PrivateSoundServer server(runtimeDir);
        QVERIFY2(server.start(), qPrintable(server.log()));
        server.pause();
        writePage("source.nvk", QString::fromUtf8("Первая"));
        tovrin::test::writeToneWave("music.wav", 3000);
        QElapsedTimer clock;
        clock.start();
        app_->AddWindow(Form1);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        // The start message, then the music's error.
        QCOMPARE(answerer_->boxes().size(), 2);
        QCOMPARE(answerer_->boxes()[1].kind, ModalBoxAnswerer::Kind::Error);
        QCOMPARE(answerer_->boxes()[1].text, QString("No audio output device is available."));
        auto* player = Form1->findChild<MediaPlayer*>("MediaPlayer1");
        QVERIFY(player != nullptr);
        QVERIFY(!player->device().isOpen());
    }

    // The sound server dies while the music plays. The reader goes on: no box, the strip shows
    // the music as ended, every player command fails silently, the window answers its buttons,
    // and Exit ends the program without a hang.
    void soundServerGoesAway() {
        if (!PrivateSoundServer::available()) {
            QSKIP("pulseaudio and pactl are needed");
        }
        PrivateSoundServer server(runtimeDir);
        QVERIFY2(server.start(), qPrintable(server.log()));
        writePage("source.nvk", QString::fromUtf8("Первая"));
        tovrin::test::writeToneWave("music.wav", 30000);
        app_->AddWindow(Form1);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        auto* player = Form1->findChild<MediaPlayer*>("MediaPlayer1");
        QVERIFY(player != nullptr);
        QCOMPARE(player->device().mode(), MusicDevice::Mode::Playing);
        QTRY_COMPARE(server.playingStreams(), 1);
        QTRY_VERIFY(player->device().positionUs() > 0);
        QCOMPARE(player->device().mode(), MusicDevice::Mode::Playing);
        QCOMPARE(answerer_->boxes().size(), 1);  // the start message

        server.kill();
        QTRY_COMPARE(player->device().mode(), MusicDevice::Mode::Stopped);
        QCOMPARE(usableButtons(*player), QString("Play Next Prev"));

        // Each command runs on a device that cannot sound, and fails silently; the strip
        // follows the commands as always.
        clickPlayer(player, PlayerButton::Play);
        QCOMPARE(usableButtons(*player), QString("Pause Stop Next Prev"));
        clickPlayer(player, PlayerButton::Pause);
        QCOMPARE(usableButtons(*player), QString("Play Pause Stop Next Prev"));
        clickPlayer(player, PlayerButton::Stop);
        QCOMPARE(usableButtons(*player), QString("Play Next Prev"));
        clickPlayer(player, PlayerButton::Next);
        clickPlayer(player, PlayerButton::Prev);
        QCOMPARE(player->device().mode(), MusicDevice::Mode::Stopped);
        player->setFocus();
        QTest::keyClick(player, Qt::Key_Space);
        // A Play that cannot sound ends at once.
        QTRY_COMPARE(usableButtons(*player), QString("Play Next Prev"));
        QCOMPARE(player->device().mode(), MusicDevice::Mode::Stopped);
        QCOMPARE(answerer_->boxes().size(), 1);

        // The window goes on answering.
        click("A");
        QCOMPARE(answerer_->boxes().size(), 2);
        QCOMPARE(answerer_->boxes().last().text, QString::fromUtf8("Первая 11"));
        bool served = false;
        QTimer::singleShot(0, [&] { served = true; });
        QTRY_VERIFY(served);

        // Exit ends the program, and the music device closes with the window.
        auto* exit = Form1->findChild<QAction*>("N3");
        QVERIFY(exit != nullptr);
        exit->trigger();
        QVERIFY(app_->endRequested());
        app_.reset();
        Form1 = nullptr;
    }

private:
    QPushButton* button(const QString& name) const { return Form1->findChild<QPushButton*>(name); }
    void click(const QString& name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    static void clickPlayer(MediaPlayer* player, PlayerButton command) {
        QVERIFY(player->usable(command));
        QTest::mouseClick(player, Qt::LeftButton, {}, player->buttonRect(command).center());
    }

    std::unique_ptr<Application> app_;
    std::unique_ptr<ModalBoxAnswerer> answerer_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString previous_;
};

int main(int argc, char** argv) {
    // Every sound of this suite goes to a server it starts and kills itself.
    QTemporaryDir runtime;
    if (!runtime.isValid()) {
        return 1;
    }
    runtimeDir = runtime.path();
    PrivateSoundServer::useRuntimeDir(runtimeDir);
    TestReaderFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_reader_faults.moc"
