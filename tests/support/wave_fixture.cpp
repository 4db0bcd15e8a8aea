// SPDX-License-Identifier: GPL-2.0-or-later
#include "wave_fixture.h"

#include <sndfile.h>

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace tovrin::test {
namespace {

// Makes sound for tests as WAV bytes, WAV files, plain samples or FLAC files. The WAV routes share
// waveHeader, which needs the number of frames beforehand because the sizes stand ahead of the
// samples. A tone's samples are then appended, while silence only lengthens the file. FLAC goes
// through libsndfile instead.
void append32(QByteArray& out, quint32 value) {
    const quint32 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), 4);
}

void append16(QByteArray& out, quint16 value) {
    const quint16 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), 2);
}

QByteArray waveHeader(qint64 frames, int sampleRate, int channels) {
    const auto dataBytes = quint32(frames * channels * 2);
    QByteArray wave;
    wave.append("RIFF");
    // The bytes after this field: 4 for "WAVE", 24 for the format chunk and 8 for the data chunk's
    // header, then the samples.
    append32(wave, 36 + dataBytes);
    wave.append("WAVEfmt ");
    append32(wave, 16);
    append16(wave, 1);  // PCM
    append16(wave, quint16(channels));
    append32(wave, quint32(sampleRate));
    // Bytes a second: 44100 * 2 channels * 2 bytes = 176400. The next field is the bytes of one
    // frame, here 4.
    append32(wave, quint32(sampleRate * channels * 2));
    append16(wave, quint16(channels * 2));
    append16(wave, 16);
    wave.append("data");
    append32(wave, dataBytes);
    return wave;
}

}  // namespace

QByteArray toneWave(int milliseconds, int sampleRate, int channels) {
    // The product is taken in 64 bits; 1500 ms at 44100 Hz give 66150 frames.
    const int frames = int(qint64(sampleRate) * milliseconds / 1000);
    QByteArray wave = waveHeader(frames, sampleRate, channels);
    for (int i = 0; i < frames; ++i) {
        const auto sample = qint16(6000 * std::sin(2 * std::numbers::pi * 440 * i / sampleRate));
        for (int c = 0; c < channels; ++c) {
            append16(wave, quint16(sample));
        }
    }
    return wave;
}

void writeToneWave(const QString& path, int milliseconds) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    file.write(toneWave(milliseconds));
}

void writeSilentWave(const QString& path, int seconds) {
    constexpr int kRate = 44100, kChannels = 2;
    const qint64 frames = qint64(kRate) * seconds;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    const QByteArray header = waveHeader(frames, kRate, kChannels);
    file.write(header);
    // Growing the file supplies the zero samples without writing them.
    file.resize(header.size() + frames * kChannels * 2);
}

std::vector<short> quietTone(int frames) {
    std::vector<short> samples(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Climbs by 40 from -2000 to 1960 and drops back every 100 frames. The unsigned arithmetic
        // wraps below zero, and the cast to short brings back the negative value.
        samples[i] = static_cast<short>(i % 100 * 40 - 2000);
    }
    return samples;
}

bool writeFlac(const QString& path, const std::vector<short>& samples, int sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    const auto frames = static_cast<sf_count_t>(samples.size());
    const bool written = sf_writef_short(file, samples.data(), frames) == frames;
    // Closing comes first in the test, so the file is closed even after a short write.
    return sf_close(file) == 0 && written;
}

}  // namespace tovrin::test
