// SPDX-License-Identifier: GPL-2.0-or-later
// The music device and the player strip against the real sound server.
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "application.h"
#include "failures.h"
#include "file_fixture.h"
#include "loaded_libraries.h"
#include "media_player.h"
#include "modal_box_answerer.h"
#include "soak_memory.h"
#include "sound_file_check.h"
#include "sound_stream.h"
#include "unique_fd.h"
#include "usable_buttons.h"
#include "wave_fixture.h"

using tovrin::Application;
using tovrin::UniqueFd;
using tovrin::reader::MediaPlayer;
using tovrin::reader::MusicDevice;
using tovrin::reader::PlayerButton;
using tovrin::test::ModalBoxAnswerer;
using tovrin::test::usableButtons;

namespace {

// Folds both outcomes of Open into one string, so a test compares a single value: the exception's
// message, or "opened" when nothing was thrown. An exception outside the tovrin::Exception family
// passes through.
std::string openFailure(MediaPlayer& player) {
    try {
        player.Open();
    } catch (const tovrin::Exception& failure) {
        return failure.Message();
    }
    return "opened";
}

// The streams that the sound server plays for us right now.
int playingStreams() {
    // The short listing has one line per playing stream, so counting newlines counts streams, and
    // empty output gives 0.
    QProcess pactl;
    pactl.start("pactl", {"list", "short", "sink-inputs"});
    pactl.waitForFinished();
    return pactl.readAllStandardOutput().count('\n');
}

// Descriptors are links under /proc/self/fd. QDir::System adds those that lead to pipes, sockets
// and devices, which QDir::Files alone leaves out. Only the difference between two calls means
// anything, since the test process holds files of its own.
int openDescriptors() {
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}

std::string failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const tovrin::Exception& failure) {
        return failure.Message();
    }
    return "opened";
}

UniqueFd openToRead(const char* name) {
    return UniqueFd(::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

// A second whose every sample differs from its neighbours', so that frames read from the wrong
// place show. Mono: G.721 has no more.
bool writeRamp(const char* name, int format) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(name, SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    std::vector<short> samples(8000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<short>(i * 7 % 16000 - 8000);
    }
    const bool written = sf_writef_short(file, samples.data(), 8000) == 8000;
    return sf_close(file) == 0 && written;
}

std::vector<std::int16_t> readFrames(tovrin::music::SoundStream& sound, std::int64_t count) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count * sound.channels()));
    samples.resize(static_cast<std::size_t>(sound.read(samples.data(), count) * sound.channels()));
    return samples;
}

std::vector<std::int16_t> slice(const std::vector<std::int16_t>& whole, std::int64_t frame,
                                std::int64_t count) {
    const auto begin = whole.begin() + frame;
    return {begin, begin + std::min<std::int64_t>(count, whole.end() - begin)};
}

}  // namespace

class TestMusic : public QObject {
    Q_OBJECT

private slots:
    // The application comes before the player because a Qt widget cannot be built without one.
    void init() {
        app_ = std::make_unique<Application>("test_music");
        app_->setTitle("Tovrin Engine Reader");
        dir_ = std::make_unique<QTemporaryDir>();
        previous_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_->path()));
        player_ = std::make_unique<MediaPlayer>();
        player_->resize(253, 20);
    }
    // Runs init backwards: the player goes while its application still exists, and the working
    // directory is restored before the temporary folder is deleted. A test may already have reset
    // the player; resetting an empty pointer does nothing.
    void cleanup() {
        player_.reset();
        QDir::setCurrent(previous_);
        dir_.reset();
        app_.reset();
    }

    // First, while no music has been opened in this process: the output and the sound server's
    // client load with the first music, not with the player.
    void theSoundOutputLoadsWithTheFirstMusic() {
        using tovrin::test::isLoaded;
        // Showing the strip first proves that drawing it does not load the sound libraries either.
        player_->show();
        QVERIFY(!isLoaded("libtovrin_music_output.so"));
        QVERIFY(!isLoaded("libpulse.so"));
        tovrin::test::writeToneWave("music.wav", 100);
        QCOMPARE(openFailure(*player_), std::string("opened"));
        // The same two names that were absent above must now be present, so the single Open
        // between the checks is what loaded them.
        QVERIFY(isLoaded("libtovrin_music_output.so"));
        QVERIFY(isLoaded("libpulse.so"));
    }

    void openFailsWithTheDecodersText_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file")
            << "none" << QByteArray() << "System error : No such file or directory.";
        QTest::newRow("text named music.wav")
            << "file" << QByteArray("just some words, not sound\n") << "Format not recognised.";
        QTest::newRow("empty file") << "file" << QByteArray() << "Format not recognised.";
        // Refused at once: the decoder would wait for a writer, or read without end.
        const QString cannotOpen = "Cannot open file \"%1/music.wav\". ";
        QTest::newRow("named pipe")
            << "fifo" << QByteArray() << cannotOpen + "Operation not supported";
        QTest::newRow("link to a device")
            << "/dev/zero" << QByteArray() << cannotOpen + "Operation not supported";
        QTest::newRow("folder") << "dir" << QByteArray() << cannotOpen + "Is a directory";
    }
    void openFailsWithTheDecodersText() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        if (kind == "file") {
            tovrin::test::writeBytes("music.wav", content);
        } else if (kind == "fifo") {
            QVERIFY(::mkfifo("music.wav", 0644) == 0);
        } else if (kind == "dir") {
            QVERIFY(QDir().mkdir("music.wav"));
        } else if (kind.startsWith('/')) {
            QVERIFY(QFile::link(kind, "music.wav"));
        }
        const int descriptors = openDescriptors();
        const QString expected = QString(message).replace("%1", QDir::currentPath());
        QCOMPARE(QString::fromStdString(openFailure(*player_)), expected);
        // A failed open keeps no file open.
        QCOMPARE(openDescriptors(), descriptors);
        QVERIFY(!player_->device().isOpen());
        QCOMPARE(usableButtons(*player_), QString());

        // The check of whatever a descriptor holds says the same; the descriptor stays its
        // caller's, and the check keeps none of its own.
        tovrin::OpenedFile opened{openToRead("music.wav")};
        const std::string checked = failureOf([&] {
            if (opened.fd) {
                tovrin::music::checkSoundFile(opened, "music.wav");
            } else {
                tovrin::music::checkSoundFile("music.wav");
            }
        });
        QCOMPARE(QString::fromStdString(checked), expected);
        QVERIFY(!opened.fd || ::fcntl(opened.fd.get(), F_GETFD) != -1);
        opened.fd.reset();
        QCOMPARE(openDescriptors(), descriptors);
    }

    // A stream on a descriptor decodes what one on the name does, and seeks without the name:
    // the file is gone before it starts. Where the format cannot seek, it decodes again from the
    // descriptor's start.
    void aDescriptorReadsAndSeeksAsTheName_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("seeks");
        QTest::newRow("WAV") << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << true;
        QTest::newRow("AIFF of DWVW, back to the start only")
            << (SF_FORMAT_AIFF | SF_FORMAT_DWVW_16) << false;
        QTest::newRow("AU of G.721, not at all") << (SF_FORMAT_AU | SF_FORMAT_G721_32) << false;
    }
    void aDescriptorReadsAndSeeksAsTheName() {
        QFETCH(int, format);
        QFETCH(bool, seeks);
        QVERIFY(writeRamp("music.snd", format));
        SF_INFO info{};
        SNDFILE* probe = sf_open("music.snd", SFM_READ, &info);
        QVERIFY(probe != nullptr);
        QCOMPARE(sf_seek(probe, 5000, SEEK_SET) == 5000, seeks);
        sf_close(probe);

        tovrin::music::SoundStream byName("music.snd");
        const std::int64_t frames = byName.frames();
        const std::vector<std::int16_t> whole = readFrames(byName, 1 << 20);
        tovrin::music::SoundStream sound(openToRead("music.snd"), "music.snd");
        QVERIFY(QFile::remove("music.snd"));
        QCOMPARE(sound.sampleRate(), byName.sampleRate());
        QCOMPARE(sound.channels(), 1);
        QCOMPARE(sound.frames(), frames);
        QCOMPARE(readFrames(sound, 1000), slice(whole, 0, 1000));
        sound.seek(5000);
        QCOMPARE(readFrames(sound, 1000), slice(whole, 5000, 1000));
        sound.seek(100);
        QCOMPARE(readFrames(sound, 1 << 20), slice(whole, 100, 1 << 20));
    }

    // A seek that would decode again from a file changed since it was opened does not move, and
    // the decoder goes on from where it was, reading where it read before.
    void aSeekThatCannotStartAgainGoesOnWhereItWas() {
        QVERIFY(writeRamp("music.snd", SF_FORMAT_AIFF | SF_FORMAT_DWVW_16));
        tovrin::music::SoundStream byName("music.snd");
        const std::vector<std::int16_t> whole = readFrames(byName, 1 << 20);
        tovrin::music::SoundStream sound(openToRead("music.snd"), "music.snd");
        QCOMPARE(readFrames(sound, 1000), slice(whole, 0, 1000));
        {
            const UniqueFd writing(::open("music.snd", O_WRONLY | O_CLOEXEC));
            QVERIFY(writing);
            QCOMPARE(::pwrite(writing.get(), "XXXX", 4, 0), ssize_t(4));
        }
        sound.seek(5000);
        QCOMPARE(readFrames(sound, 2000), slice(whole, 1000, 2000));
    }

    // A compressed file may claim far more frames than it holds: its length is the frames its
    // data holds once they are decoded, and playback ends there.
    void theLengthFollowsTheDataNotTheHeader() {
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 2;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open("music.wav", SFM_WRITE, &info);
        QVERIFY(file != nullptr);
        // Samples are interleaved: 800 frames of 2 channels take 1600 values. At 8000 frames a
        // second that is 0.1 s, the 100'000 µs expected at the end.
        const std::vector<short> samples(2 * 800, 1000);
        QCOMPARE(sf_writef_short(file, samples.data(), 800), sf_count_t(800));
        // Closing completes the file, so it has to happen before the bytes are read back and
        // patched.
        sf_close(file);
        // STREAMINFO's 36-bit total of frames, set to its largest.
        QByteArray flac = tovrin::test::readBytes("music.wav");
        QVERIFY(flac.startsWith("fLaC"));
        // The marker and the block header take 4 bytes each, so STREAMINFO starts at 8. The total
        // is the low 4 bits of its byte 13 and the 4 bytes after it. The OR sets those bits and
        // keeps the high half, which belongs to the sample size. The header then claims 2^36 - 1
        // frames instead of 800.
        flac[8 + 13] = char(flac[8 + 13] | 0x0F);
        flac.replace(8 + 14, 4, QByteArray(4, '\xFF'));
        tovrin::test::writeBytes("music.wav", flac);

        tovrin::music::SoundStream sound("music.wav");
        QCOMPARE(sound.channels(), 2);
        // Before anything is decoded, the length is still the header's claim.
        QVERIFY(sound.frames() > 800);
        std::vector<std::int16_t> piece(2 * 4096);
        // The first read asks for 4096 frames and gets the 800 that exist; the second gets 0,
        // which marks the end. Only then does frames() give the true length.
        QCOMPARE(sound.read(piece.data(), 4096), std::int64_t(800));
        QCOMPARE(sound.read(piece.data(), 4096), std::int64_t(0));
        QCOMPARE(sound.frames(), std::int64_t(800));

        player_->Open();
        // The spy is connected before Play, so that even a very short sound cannot end unnoticed.
        QSignalSpy ended(&player_->device(), &MusicDevice::playbackEnded);
        player_->Play();
        QVERIFY(ended.wait(3000));
        // The device corrects its duration too: 800 / 8000 s, not the header's figure.
        QCOMPARE(player_->device().durationUs(), qint64(100'000));
    }

    // Opening decodes nothing ahead: ten minutes of music (100 MiB of samples) cost what a
    // short tune does, and playing starts from the first samples.
    void openingLongMusicDecodesNothingAhead() {
        tovrin::test::writeSilentWave("music.wav", 600);
        const auto before = tovrin::test::measureMemory();
        QCOMPARE(openFailure(*player_), std::string("opened"));
        // The full 600 s are known straight after Open, before anything has played.
        QCOMPARE(player_->device().durationUs(), qint64(600'000'000));
        const auto after = tovrin::test::measureMemory();
        // The limit lies far below the size of the decoded samples, so decoding everything in Open
        // would break it, while ordinary buffers fit.
        QVERIFY2(after.liveHeapBytes - before.liveHeapBytes < 32 * 1024 * 1024,
                 qPrintable(tovrin::test::describe(before, after)));
        player_->Play();
        QTRY_VERIFY_WITH_TIMEOUT(player_->device().positionUs() > 100'000, 3000);
    }

    // Play called from code starts the device but leaves the strip as Open set it. A click on
    // Play, as in the next test, also switches the buttons.
    void openThenPlayFromThePageFlowChangesNoButton() {
        tovrin::test::writeToneWave("music.wav", 1500);
        QCOMPARE(openFailure(*player_), std::string("opened"));
        QCOMPARE(usableButtons(*player_), QString("Play Next Prev"));
        player_->Play();
        QCOMPARE(player_->device().mode(), MusicDevice::Mode::Playing);
        QCOMPARE(usableButtons(*player_), QString("Play Next Prev"));
        // A moving position shows that the sound server has taken the stream, so the count that
        // follows does not run ahead of it.
        QTRY_VERIFY_WITH_TIMEOUT(player_->device().positionUs() > 100'000, 3000);
        QCOMPARE(playingStreams(), 1);
        // The device closes with the control.
        player_.reset();
        // The server drops the stream a little after the player is gone, hence the repeated check.
        QTRY_COMPARE_WITH_TIMEOUT(playingStreams(), 0, 3000);
    }

    void playReachesTheEndAndPlaysAgainFromTheStart() {
        tovrin::test::writeToneWave("music.wav", 400);
        player_->Open();
        player_->show();
        QSignalSpy ended(&player_->device(), &MusicDevice::playbackEnded);
        QTest::mouseClick(player_.get(), Qt::LeftButton, {},
                          player_->buttonRect(PlayerButton::Play).center());
        QCOMPARE(usableButtons(*player_), QString("Pause Stop Next Prev"));
        QVERIFY(ended.wait(3000));
        QCOMPARE(usableButtons(*player_), QString("Play Next Prev"));
        // Reaching the end leaves the position at the duration; it does not go back to 0 by
        // itself.
        QCOMPARE(player_->device().positionUs(), player_->device().durationUs());
        // The played time reached the duration: the sound was not cut short.
        QCOMPARE(player_->device().durationUs(), qint64(400'000));

        QTest::mouseClick(player_.get(), Qt::LeftButton, {},
                          player_->buttonRect(PlayerButton::Play).center());
        QCOMPARE(player_->device().mode(), MusicDevice::Mode::Playing);
        // The position stood at 400'000 before this click. A value below 200'000 shows that Play
        // went back to the start instead of going on from the end.
        QVERIFY(player_->device().positionUs() < 200'000);
    }

    void pauseHoldsThePositionAndResumes() {
        tovrin::test::writeToneWave("music.wav", 3000);
        player_->Open();
        player_->show();
        const QPoint play = player_->buttonRect(PlayerButton::Play).center();
        const QPoint pause = player_->buttonRect(PlayerButton::Pause).center();
        QTest::mouseClick(player_.get(), Qt::LeftButton, {}, play);
        // Waits until sound is really playing, so that the pause has a moving position to stop.
        QTRY_VERIFY_WITH_TIMEOUT(player_->device().positionUs() > 300'000, 3000);
        QTest::mouseClick(player_.get(), Qt::LeftButton, {}, pause);
        // While paused, Play becomes usable and Pause stays usable, because either can be pressed
        // next.
        QCOMPARE(usableButtons(*player_), QString("Play Pause Stop Next Prev"));
        const qint64 held = player_->device().positionUs();
        QTest::qWait(300);
        QCOMPARE(player_->device().positionUs(), held);
        // Pause again resumes.
        QTest::mouseClick(player_.get(), Qt::LeftButton, {}, pause);
        QCOMPARE(player_->device().mode(), MusicDevice::Mode::Playing);
        QCOMPARE(usableButtons(*player_), QString("Pause Stop Next Prev"));
        // Measured from the held value, so a resume that did not move on by another 0.1 s would
        // fail.
        QTRY_VERIFY_WITH_TIMEOUT(player_->device().positionUs() > held + 100'000, 3000);
    }

    // A pause that comes while the sound server is still taking the stream holds it all the same.
    void pauseAtOnceAfterPlayHolds() {
        tovrin::test::writeToneWave("music.wav", 3000);
        player_->Open();
        player_->show();
        QTest::mouseClick(player_.get(), Qt::LeftButton, {},
                          player_->buttonRect(PlayerButton::Play).center());
        QTest::mouseClick(player_.get(), Qt::LeftButton, {},
                          player_->buttonRect(PlayerButton::Pause).center());
        QCOMPARE(player_->device().mode(), MusicDevice::Mode::Paused);
        // The position may still settle just after such an early pause, so it is read after 300 ms
        // and must then stay exactly the same for 600 ms.
        QTest::qWait(300);
        const qint64 held = player_->device().positionUs();
        QTest::qWait(600);
        QCOMPARE(player_->device().positionUs(), held);
        // At most what the sound server took in before the pause reached it.
        QVERIFY2(held < 300'000, qPrintable(QString::number(held)));
    }

    void prevAndNextSeekAndStop() {
        tovrin::test::writeToneWave("music.wav", 3000);
        player_->Open();
        player_->show();
        QTest::mouseClick(player_.get(), Qt::LeftButton, {},
                          player_->buttonRect(PlayerButton::Play).center());
        QTRY_VERIFY_WITH_TIMEOUT(player_->device().positionUs() > 200'000, 3000);

        QTest::mouseClick(player_.get(), Qt::LeftButton, {},
                          player_->buttonRect(PlayerButton::Next).center());
        // Next jumps to the end and stops the device, and Prev below goes from there back to 0.
        QCOMPARE(player_->device().mode(), MusicDevice::Mode::Stopped);
        QCOMPARE(player_->device().positionUs(), player_->device().durationUs());
        QCOMPARE(usableButtons(*player_), QString("Play Next Prev"));

        QTest::mouseClick(player_.get(), Qt::LeftButton, {},
                          player_->buttonRect(PlayerButton::Prev).center());
        QCOMPARE(player_->device().positionUs(), qint64(0));

        // Stop keeps the position; Play goes on from it.
        QTest::mouseClick(player_.get(), Qt::LeftButton, {},
                          player_->buttonRect(PlayerButton::Play).center());
        QTRY_VERIFY_WITH_TIMEOUT(player_->device().positionUs() > 200'000, 3000);
        QTest::mouseClick(player_.get(), Qt::LeftButton, {},
                          player_->buttonRect(PlayerButton::Stop).center());
        const qint64 stoppedAt = player_->device().positionUs();
        QVERIFY(stoppedAt > 200'000);
        QCOMPARE(usableButtons(*player_), QString("Play Next Prev"));
        QTest::mouseClick(player_.get(), Qt::LeftButton, {},
                          player_->buttonRect(PlayerButton::Play).center());
        // The new position may not have moved yet, so equality is allowed; a restart from 0 would
        // give less than stoppedAt.
        QVERIFY(player_->device().positionUs() >= stoppedAt);
    }

    // The keyboard moves a focus along the strip, and Space acts on the focused button without
    // asking whether it is usable, while a mouse click does ask. The test follows that focus from
    // Play to Stop and back, first with no device and then with a stopped one.
    void spaceRunsPlayOrPauseEvenWhenGrey() {
        player_->show();
        player_->setFocus();
        ModalBoxAnswerer answerer;
        // Without a device, clicks do nothing and Space on Play reports it.
        QTest::mouseClick(player_.get(), Qt::LeftButton, {},
                          player_->buttonRect(PlayerButton::Play).center());
        QVERIFY(answerer.boxes().isEmpty());
        QCOMPARE(player_->focusedButton(), PlayerButton::Play);
        QTest::keyClick(player_.get(), Qt::Key_Space);
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(answerer.boxes()[0].text, QString("No MCI device open."));
        // Space on a button other than Play or Pause does nothing.
        QTest::keyClick(player_.get(), Qt::Key_Right);
        // Two steps right from Play pass Pause and reach Stop.
        QTest::keyClick(player_.get(), Qt::Key_Right);
        QCOMPARE(player_->focusedButton(), PlayerButton::Stop);
        QTest::keyClick(player_.get(), Qt::Key_Space);
        QCOMPARE(answerer.boxes().size(), 1);

        tovrin::test::writeToneWave("music.wav", 3000);
        player_->Open();
        // Space on the grey Pause of a stopped device: nothing plays, and the strip says so.
        QTest::keyClick(player_.get(), Qt::Key_Left);
        QCOMPARE(player_->focusedButton(), PlayerButton::Pause);
        QTest::keyClick(player_.get(), Qt::Key_Space);
        QCOMPARE(player_->device().mode(), MusicDevice::Mode::Stopped);
        QCOMPARE(usableButtons(*player_), QString("Play Next Prev"));
        // Pause is one step right of Play, so one Left would do; the two extra ones show that the
        // focus stays on the first button and does not wrap round.
        QTest::keyClick(player_.get(), Qt::Key_Left);
        QTest::keyClick(player_.get(), Qt::Key_Left);
        QTest::keyClick(player_.get(), Qt::Key_Left);
        QCOMPARE(player_->focusedButton(), PlayerButton::Play);
        QTest::keyClick(player_.get(), Qt::Key_Space);
        QCOMPARE(player_->device().mode(), MusicDevice::Mode::Playing);
        // Pause is grey before Play is clicked, yet Space runs it.
        QTest::keyClick(player_.get(), Qt::Key_Right);
        QTest::keyClick(player_.get(), Qt::Key_Space);
        QCOMPARE(player_->device().mode(), MusicDevice::Mode::Paused);
        // Still the one box from the Space pressed with no device: none of the later keys reported
        // an error.
        QCOMPARE(answerer.boxes().size(), 1);
    }

    // Runs in a child process, because the server is chosen through an environment variable and
    // this process may already have loaded the client library and used the real server. The child
    // is this same program, started with the argument that main checks for.
    void openWithoutASoundServerFailsClearly() {
        tovrin::test::writeToneWave("music.wav", 200);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A socket path that does not exist, set for the child alone.
        environment.insert("PULSE_SERVER", "unix:/nonexistent/pulse/native");
        child.setProcessEnvironment(environment);
        // The child opens the music.wav written above, so it must start in the same folder.
        child.setWorkingDirectory(dir_->path());
        child.start(QCoreApplication::applicationFilePath(), {"--open-music-alone"});
        // The time limit turns a connection attempt that hangs into a failure of the test.
        QVERIFY(child.waitForFinished(20000));
        // The child returns 0 even when Open fails and gives the reason on its output, so another
        // code means that it broke off before the end.
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput().trimmed(),
                 QByteArray("No audio output device is available"));
    }

private:
    // Members are destroyed in reverse order, so even without cleanup the player would go before
    // the folder and the application.
    std::unique_ptr<Application> app_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<MediaPlayer> player_;
    QString previous_;
};

int main(int argc, char** argv) {
    // Checked before QTest::qExec, which would otherwise try to read the argument as one of its
    // own. This branch prints the single line that the parent test compares.
    if (argc == 2 && std::string_view(argv[1]) == "--open-music-alone") {
        Application app("test_music");
        MediaPlayer player;
        std::printf("%s\n", openFailure(player).c_str());
        return 0;
    }
    TestMusic test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_music.moc"
