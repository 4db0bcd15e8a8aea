// SPDX-License-Identifier: GPL-2.0-or-later
// The music as a web page carries it: encoded again for browsers, and decoded back here, each
// channel sounds as it did, mono and stereo, from any sample format the music file may hold, as
// MP3 and as the WAV kept for rates MP3 cannot carry.
#include <sndfile.h>

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "sound_transcode.h"

namespace {

constexpr int kToneHz = 440;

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

// The peak of each channel of a sound file, as libsndfile decodes it.
std::vector<double> peaksOf(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (file == nullptr) {
        return {};
    }
    std::vector<double> peaks(static_cast<std::size_t>(info.channels), 0.0);
    std::vector<float> samples(static_cast<std::size_t>(4096 * info.channels));
    for (sf_count_t frames; (frames = sf_readf_float(file, samples.data(), 4096)) > 0;) {
        for (sf_count_t i = 0; i < frames * info.channels; ++i) {
            double& peak = peaks[static_cast<std::size_t>(i % info.channels)];
            peak = std::max(peak, std::abs(double(samples[static_cast<std::size_t>(i)])));
        }
    }
    sf_close(file);
    return peaks;
}

}  // namespace

class TestSoundTranscode : public QObject {
    Q_OBJECT

private slots:
    void eachChannelKeepsItsSound_data() {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<std::vector<double>>("peaks");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("mimeType");
        constexpr int pcm16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        QTest::newRow("mono") << 44100 << std::vector{0.366} << pcm16 << "audio/mpeg";
        QTest::newRow("stereo, the left alone")
            << 44100 << std::vector{0.366, 0.0} << pcm16 << "audio/mpeg";
        QTest::newRow("stereo, both") << 22050 << std::vector{0.5, 0.25} << pcm16 << "audio/mpeg";
        QTest::newRow("stereo, 24-bit")
            << 48000 << std::vector{0.0, 0.4} << (SF_FORMAT_WAV | SF_FORMAT_PCM_24) << "audio/mpeg";
        QTest::newRow("stereo, float")
            << 44100 << std::vector{0.3, 0.6} << (SF_FORMAT_WAV | SF_FORMAT_FLOAT) << "audio/mpeg";
        QTest::newRow("stereo FLAC") << 44100 << std::vector{0.366, 0.0}
                                     << (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) << "audio/mpeg";
        QTest::newRow("stereo at 96 kHz, kept as WAV")
            << 96000 << std::vector{0.366, 0.0} << pcm16 << "audio/wav";
    }
    void eachChannelKeepsItsSound() {
        QFETCH(int, sampleRate);
        QFETCH(std::vector<double>, peaks);
        QFETCH(int, format);
        QFETCH(QString, mimeType);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString music = folder.filePath(QStringLiteral("music.wav"));
        QVERIFY(writeTone(music, sampleRate, peaks, format));

        const tovrin::reader::TranscodedSound sound =
            tovrin::reader::transcodeForBrowsers(music.toStdString());
        QCOMPARE(QString::fromStdString(sound.mimeType), mimeType);
        const QString encoded = folder.filePath(mimeType == "audio/wav" ? "page.wav" : "page.mp3");
        QFile file(encoded);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(sound.bytes.data()),
                   static_cast<qint64>(sound.bytes.size()));
        file.close();

        const std::vector<double> heard = peaksOf(encoded);
        QCOMPARE(heard.size(), peaks.size());
        for (std::size_t channel = 0; channel < peaks.size(); ++channel) {
            QVERIFY2(std::abs(heard[channel] - peaks[channel]) < 0.05,
                     qPrintable(QStringLiteral("channel %1: %2 for %3")
                                    .arg(channel)
                                    .arg(heard[channel])
                                    .arg(peaks[channel])));
        }
    }
};

QTEST_GUILESS_MAIN(TestSoundTranscode)
#include "test_sound_transcode.moc"
