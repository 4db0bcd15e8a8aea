// SPDX-License-Identifier: GPL-2.0-or-later
// The music as a web page carries it: encoded again for browsers as MP3 within its budget, and
// decoded back here, each channel sounds as it did, mono and stereo, from any sample format, rate
// and channel count the music file may hold.
#include <fcntl.h>
#include <sndfile.h>

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "sound_transcode.h"
#include "unique_fd.h"

using tovrin::music::TranscodedSound;
using tovrin::music::transcodeForBrowsers;

namespace {

constexpr int kToneHz = 440;
// A minute of music at 128 kbit/s: a budget no test tone comes near.
constexpr std::size_t kOneMinute = 960'000;

// One second of a tone, each channel at its own peak, in the sample format given.
bool writeTone(const QString& path, int sampleRate, const std::vector<double>& peaks, int format) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = static_cast<int>(peaks.size());
    info.format = format;
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    std::vector<float> samples;
    for (int frame = 0; frame < sampleRate; ++frame) {
        const double wave = std::sin(2 * std::numbers::pi * kToneHz * frame / sampleRate);
        for (const double peak : peaks) {
            samples.push_back(static_cast<float>(peak * wave));
        }
    }
    const bool written = sf_writef_float(file, samples.data(), sampleRate) == sampleRate;
    return sf_close(file) == 0 && written;
}

// A sound file as libsndfile decodes it: its rate, its length and each channel's peak.
struct Heard {
    int rate = 0;
    double seconds = 0;
    std::vector<double> peaks;
};

Heard hear(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (file == nullptr) {
        return {};
    }
    Heard heard{info.samplerate, 0, std::vector<double>(std::size_t(info.channels), 0.0)};
    std::vector<double>& peaks = heard.peaks;
    sf_count_t total = 0;
    std::vector<float> samples(static_cast<std::size_t>(4096 * info.channels));
    for (sf_count_t frames; (frames = sf_readf_float(file, samples.data(), 4096)) > 0;) {
        total += frames;
        for (sf_count_t i = 0; i < frames * info.channels; ++i) {
            double& peak = peaks[static_cast<std::size_t>(i % info.channels)];
            peak = std::max(peak, std::abs(double(samples[static_cast<std::size_t>(i)])));
        }
    }
    sf_close(file);
    heard.seconds = double(total) / info.samplerate;
    return heard;
}

}  // namespace

class TestSoundTranscode : public QObject {
    Q_OBJECT

private slots:
    // Decoded back: the first two channels as they sounded, for as long, at a rate MP3 carries,
    // at most 48 kHz, and at no more than 128 kbit/s whatever the source's rate and channels.
    // Read from a descriptor, as the page's maker hands it over: the file's name is gone by then.
    void eachChannelKeepsItsSound_data() {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<std::vector<double>>("peaks");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("encodedRate");
        constexpr int pcm16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        QTest::newRow("mono") << 44100 << std::vector{0.366} << pcm16 << 44100;
        QTest::newRow("stereo, the left alone")
            << 44100 << std::vector{0.366, 0.0} << pcm16 << 44100;
        QTest::newRow("stereo, both") << 22050 << std::vector{0.5, 0.25} << pcm16 << 22050;
        QTest::newRow("stereo, 24-bit")
            << 48000 << std::vector{0.0, 0.4} << (SF_FORMAT_WAV | SF_FORMAT_PCM_24) << 48000;
        QTest::newRow("stereo, float")
            << 44100 << std::vector{0.3, 0.6} << (SF_FORMAT_WAV | SF_FORMAT_FLOAT) << 44100;
        QTest::newRow("stereo FLAC")
            << 44100 << std::vector{0.366, 0.0} << (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) << 44100;
        QTest::newRow("stereo at 96 kHz") << 96000 << std::vector{0.366, 0.0} << pcm16 << 48000;
        QTest::newRow("six channels at 88.2 kHz")
            << 88200 << std::vector{0.2, 0.45, 0.9, 0.9, 0.9, 0.9}
            << (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) << 48000;
        QTest::newRow("at a rate MPEG lacks") << 37800 << std::vector{0.4, 0.1} << pcm16 << 44100;
    }
    void eachChannelKeepsItsSound() {
        QFETCH(int, sampleRate);
        QFETCH(std::vector<double>, peaks);
        QFETCH(int, format);
        QFETCH(int, encodedRate);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString music = folder.filePath(QStringLiteral("music.wav"));
        QVERIFY(writeTone(music, sampleRate, peaks, format));
        tovrin::UniqueFd source(::open(music.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC));
        QVERIFY(source);
        QVERIFY(QFile::remove(music));

        const TranscodedSound sound =
            transcodeForBrowsers(std::move(source), "music.wav", kOneMinute);
        QVERIFY(sound.end == TranscodedSound::End::Done);
        QCOMPARE(QString::fromStdString(sound.mimeType), QString("audio/mpeg"));
        // One second at 128 kbit/s with the encoder's padding, or at half that at the rates of
        // MPEG 2.
        QVERIFY2(sound.bytes.size() > 7'000 && sound.bytes.size() < 18'000,
                 qPrintable(QString::number(sound.bytes.size())));
        const QString encoded = folder.filePath("page.mp3");
        QFile file(encoded);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(sound.bytes.data()),
                   static_cast<qint64>(sound.bytes.size()));
        file.close();

        const Heard heard = hear(encoded);
        QCOMPARE(heard.rate, encodedRate);
        QVERIFY2(std::abs(heard.seconds - 1.0) < 0.08, qPrintable(QString::number(heard.seconds)));
        peaks.resize(std::min<std::size_t>(peaks.size(), 2));
        QCOMPARE(heard.peaks.size(), peaks.size());
        for (std::size_t channel = 0; channel < peaks.size(); ++channel) {
            QVERIFY2(std::abs(heard.peaks[channel] - peaks[channel]) < 0.05,
                     qPrintable(QStringLiteral("channel %1: %2 for %3")
                                    .arg(channel)
                                    .arg(heard.peaks[channel])
                                    .arg(peaks[channel])));
        }
    }

    // Music past the budget is not encoded at all where its header tells its length, and an
    // encoding told to stop stops; neither leaves bytes behind.
    void theBudgetAndStopEndTheEncoding() {
        QTemporaryDir folder;
        const QString music = folder.filePath(QStringLiteral("music.wav"));
        QVERIFY(writeTone(music, 44100, {0.3, 0.3}, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        int asked = 0;
        const TranscodedSound tooLong =
            transcodeForBrowsers(music.toStdString(), 8'000, [&](double) { return ++asked, true; });
        QVERIFY(tooLong.end == TranscodedSound::End::TooLong);
        QVERIFY(tooLong.bytes.empty());
        QCOMPARE(asked, 0);

        std::vector<double> told;
        const TranscodedSound stopped =
            transcodeForBrowsers(music.toStdString(), kOneMinute, [&](double done) {
                told.push_back(done);
                return told.size() < 2;
            });
        QVERIFY(stopped.end == TranscodedSound::End::Stopped);
        QVERIFY(stopped.bytes.empty());
        QCOMPARE(told.size(), std::size_t{2});
        QVERIFY(told[0] > 0 && told[0] < told[1] && told[1] < 1);
    }
};

QTEST_GUILESS_MAIN(TestSoundTranscode)
#include "test_sound_transcode.moc"
