// SPDX-License-Identifier: GPL-2.0-or-later
// Music the author chooses becoming the quiz's music.wav, over real files and libsndfile: the
// samples come through exactly, the old music is kept, and a cancel or a refusal leaves the
// quiz's music as it was, with nothing half-written beside it.
#include <sndfile.h>

#include <QDir>
#include <QTest>
#include <memory>
#include <vector>

#include "failures.h"
#include "file_fixture.h"
#include "music_intake.h"
#include "wave_fixture.h"

using tovrin::editor::musicLengthText;
using tovrin::editor::musicLengthUs;
using tovrin::editor::MusicTaken;
using tovrin::editor::takeMusic;
using tovrin::editor::VersionHistory;
using tovrin::test::readBytes;
using tovrin::test::writeBytes;

namespace {

constexpr int kRate = 48000;

// One second of a mono ramp, the samples the FLAC holds.
std::vector<short> rampSamples() {
    std::vector<short> samples(kRate);
    for (int i = 0; i < kRate; ++i) {
        samples[static_cast<std::size_t>(i)] = static_cast<short>((i * 7) % 60000 - 30000);
    }
    return samples;
}

// A second of FLAC whose header claims `seconds`: STREAMINFO's 36-bit count of frames, which
// libsndfile takes as the length until the data ends.
bool writeFlacClaiming(const QString& path, qint64 seconds) {
    if (!tovrin::test::writeFlac(path, rampSamples(), kRate)) {
        return false;
    }
    QByteArray flac = readBytes(path);
    const auto frames = static_cast<quint64>(seconds * kRate);
    constexpr int kFrames = 4 + 4 + 13;
    flac[kFrames] = char((flac[kFrames] & 0xF0) | char(frames >> 32));
    for (int i = 0; i < 4; ++i) {
        flac[kFrames + 1 + i] = char(frames >> (24 - 8 * i));
    }
    writeBytes(path, flac);
    return flac.startsWith("fLaC");
}

}  // namespace

class TestMusicIntake : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<tovrin::test::ScratchFolder> folder_;
    std::unique_ptr<VersionHistory> history_;
    const QByteArray oldMusic_ = tovrin::test::toneWave(50);

    QStringList quizFiles() const {
        return QDir("quiz").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System |
                                      QDir::Hidden);
    }

private slots:
    void init() {
        folder_ = std::make_unique<tovrin::test::ScratchFolder>();
        QVERIFY(folder_->isValid());
        QVERIFY(QDir().mkdir("quiz"));
        writeBytes("quiz/music.wav", oldMusic_);
        history_ = std::make_unique<VersionHistory>((folder_->path() + "/history").toStdString());
    }
    void cleanup() {
        history_.reset();
        folder_.reset();
    }

    // A FLAC becomes a 16-bit WAV of the same rate, channels and samples, told as it goes; the
    // music it replaced is in the history.
    void aFlacBecomesTheQuizWave() {
        const std::vector<short> samples = rampSamples();
        QVERIFY(tovrin::test::writeFlac("chosen.flac", samples, kRate));
        std::vector<double> told;
        const auto taken = takeMusic("quiz", "chosen.flac", *history_, [&](double done) {
            told.push_back(done);
            return true;
        });
        QCOMPARE(taken, MusicTaken::Done);

        SF_INFO info{};
        SNDFILE* wave = sf_open("quiz/music.wav", SFM_READ, &info);
        QVERIFY(wave != nullptr);
        QCOMPARE(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        QCOMPARE(info.samplerate, kRate);
        QCOMPARE(info.channels, 1);
        std::vector<short> read(samples.size() + 1);
        QCOMPARE(sf_readf_short(wave, read.data(), static_cast<sf_count_t>(read.size())),
                 static_cast<sf_count_t>(samples.size()));
        sf_close(wave);
        read.pop_back();
        QVERIFY(read == samples);

        QVERIFY(!told.empty());
        QVERIFY(std::is_sorted(told.begin(), told.end()));
        QCOMPARE(told.back(), 1.0);
        QCOMPARE(quizFiles(), QStringList("music.wav"));
        const auto versions = history_->versions();
        QCOMPARE(versions.size(), std::size_t{1});
        QCOMPARE(QByteArray::fromStdString(history_->read(versions.front())), oldMusic_);
    }

    // Cancelled, refused or failed: the old music stays, nothing is left beside it, and nothing
    // was kept, since nothing was replaced. What the chosen file itself is refused for is said
    // at once, when it is chosen.
    void theOldMusicStaysWhenTheNewDoesNotCome_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("refusedWhenChosen");
        const QString writing = "Музыка «%1/quiz/music.wav» не записана. Cannot create file";
        // 512 MiB holds 93 minutes and 12 seconds of 48 kHz mono.
        const QString tooLong =
            "Музыка длиннее 93 мин не поместится в викторину: в ней не больше 512 МиБ звука "
            "(«chosen.flac», 6 ч 2 мин)";
        QTest::newRow("cancelled") << "cancel" << QString() << false;
        QTest::newRow("not sound") << "text"
                                   << "Музыку «chosen.mp3» читалка не откроет: Format not "
                                      "recognised."
                                   << true;
        QTest::newRow("a folder chosen")
            << "folder"
            << "Музыку «chosen» читалка не откроет: Cannot open file" << true;
        QTest::newRow("music.wav a folder") << "music folder" << writing << false;
        QTest::newRow("no quiz folder")
            << "no quiz" << QString(writing).replace("/quiz/", "/missing/") << false;
        QTest::newRow("longer than the quiz holds") << "long" << tooLong << true;
        // Refused before any file is made: there is nowhere to make one.
        QTest::newRow("longer than the quiz holds, no quiz folder")
            << "long, no quiz" << tooLong << true;
    }
    void theOldMusicStaysWhenTheNewDoesNotCome() {
        QFETCH(QString, setup);
        QFETCH(QString, failure);
        QFETCH(bool, refusedWhenChosen);
        QVERIFY(tovrin::test::writeFlac("chosen.flac", rampSamples(), kRate));
        std::string chosen = "chosen.flac";
        std::string quiz = "quiz";
        if (setup.startsWith("long")) {
            QVERIFY(writeFlacClaiming("chosen.flac", 6 * 3600 + 2 * 60));
        }
        if (setup.endsWith("no quiz")) {
            quiz = "missing";
        }
        if (setup == "text") {
            writeBytes("chosen.mp3", "Это не музыка, а текст.\n");
            chosen = "chosen.mp3";
        } else if (setup == "folder") {
            QVERIFY(QDir().mkdir("chosen"));
            chosen = "chosen";
        } else if (setup == "music folder") {
            QVERIFY(QFile::remove("quiz/music.wav"));
            QVERIFY(QDir().mkdir("quiz/music.wav"));
        }
        const QStringList before = quizFiles();
        QString thrown;
        try {
            const auto taken = takeMusic(quiz, chosen, *history_, [](double) { return false; });
            QCOMPARE(taken, MusicTaken::Cancelled);
        } catch (const tovrin::Exception& caught) {
            thrown = QString::fromStdString(caught.Message());
        }
        const QString expected = QString(failure).replace("%1", folder_->path());
        QVERIFY2(expected.isEmpty() ? thrown.isEmpty() : thrown.startsWith(expected),
                 qPrintable(thrown));
        QString whenChosen;
        try {
            musicLengthUs(chosen);
        } catch (const tovrin::Exception& caught) {
            whenChosen = QString::fromStdString(caught.Message());
        }
        QCOMPARE(whenChosen, refusedWhenChosen ? thrown : QString());
        QCOMPARE(quizFiles(), before);
        if (setup != "music folder") {
            QCOMPARE(readBytes("quiz/music.wav"), oldMusic_);
        }
        QVERIFY(history_->versions().empty());
        QVERIFY(!QFile::exists("missing"));
    }

    void lengthsShowAsAPlayerShowsThem_data() {
        QTest::addColumn<qint64>("us");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing") << qint64(0) << "0:00";
        QTest::newRow("under a second") << qint64(999'999) << "0:00";
        QTest::newRow("minutes") << qint64(185'500'000) << "3:05";
        QTest::newRow("an hour") << qint64(3'723'000'000) << "1:02:03";
    }
    void lengthsShowAsAPlayerShowsThem() {
        QFETCH(qint64, us);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(musicLengthText(us)), shown);
    }
};

QTEST_GUILESS_MAIN(TestMusicIntake)
#include "test_music_intake.moc"
