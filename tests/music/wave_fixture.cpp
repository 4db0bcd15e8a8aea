/*
 * Builds a WAV in memory, a 44-byte header and then interleaved 16-bit samples, and saves it to
 * disk on request. Each number goes through the two append helpers, which fix the byte order to
 * little-endian on any host.
 */
#include "wave_fixture.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace tovrin::test {
namespace {

void append32(QByteArray& out, quint32 value) {
    const quint32 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), 4);
}

void append16(QByteArray& out, quint16 value) {
    const quint16 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), 2);
}

}  // namespace

QByteArray toneWave(int milliseconds, int sampleRate, int channels) {
    // Widened to 64 bits before multiplying: at 44100 Hz the product passes the int range beyond
    // about 48 seconds.
    const int frames = int(qint64(sampleRate) * milliseconds / 1000);
    const quint32 dataBytes = quint32(frames * channels * 2);
    QByteArray wave;
    wave.append("RIFF");
    // The RIFF size leaves out its own 8 bytes: 44 - 8 = 36, plus the samples.
    append32(wave, 36 + dataBytes);
    wave.append("WAVEfmt ");
    append32(wave, 16);
    append16(wave, 1);  // PCM
    append16(wave, quint16(channels));
    append32(wave, quint32(sampleRate));
    append32(wave, quint32(sampleRate * channels * 2));
    append16(wave, quint16(channels * 2));
    append16(wave, 16);
    wave.append("data");
    append32(wave, dataBytes);
    for (int i = 0; i < frames; ++i) {
        const auto sample = qint16(6000 * std::sin(2 * std::numbers::pi * 440 * i / sampleRate));
        for (int c = 0; c < channels; ++c) {
            // The cast keeps the bits of a negative sample: -6000 is stored as 59536.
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

}  // namespace tovrin::test
