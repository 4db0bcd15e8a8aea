// Writes short 16-bit PCM WAV files for the music tests: a tone of a given length.
#pragma once

#include <QByteArray>
#include <QString>

namespace tovrin::test {

QByteArray toneWave(int milliseconds, int sampleRate = 44100, int channels = 2);
void writeToneWave(const QString& path, int milliseconds);

}  // namespace tovrin::test
