// SPDX-License-Identifier: GPL-2.0-or-later
// Writes 16-bit PCM WAV files for the music tests: a tone of a given length, or long silence; and
// FLAC files through libsndfile, for music the editor takes in.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace tovrin::test {

QByteArray toneWave(int milliseconds, int sampleRate = 44100, int channels = 2);
void writeToneWave(const QString& path, int milliseconds);
// Stereo at 44.1 kHz; the samples are a hole in the file, so it takes no room on the disk.
void writeSilentWave(const QString& path, int seconds);

// `frames` of a quiet mono sawtooth.
std::vector<short> quietTone(int frames);
// Writes mono 16-bit `samples` at `sampleRate` as a FLAC file; false when it could not.
bool writeFlac(const QString& path, const std::vector<short>& samples, int sampleRate);

}  // namespace tovrin::test
