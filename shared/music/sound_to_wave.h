// SPDX-License-Identifier: GPL-2.0-or-later
// Music the author chooses, made the quiz's own: decoded by the reader's decoder, whatever the
// format libsndfile reads, and written as the 16-bit PCM WAV that every player of the quiz opens,
// at its own rate and channels.
#pragma once

#include <cstdint>
#include <string_view>

#include "sound_transcode.h"

namespace tovrin::music {

class SoundStream;

// The most sound a quiz's music.wav holds: a page's budget, well inside what a WAV's 32-bit sizes
// could say, so that a small file of long silence cannot become gigabytes in the quiz.
inline constexpr std::uint64_t kMaxWaveDataBytes = std::uint64_t{512} << 20;

// The most frames of `channels` 16-bit channels that kMaxWaveDataBytes holds.
constexpr std::int64_t maxWaveFrames(int channels) {
    return static_cast<std::int64_t>(kMaxWaveDataBytes / (std::uint64_t{2} * channels));
}

enum class WaveWritten { Done, TooLong, Stopped };

// Writes `sound`, from its read position on, into `fd`, an empty regular file, as a WAV. Fails with
// EWriteError when the file cannot take it; TooLong when it would pass kMaxWaveDataBytes (before
// a byte is written where the header says so), Stopped when `progress` says so, with `fd` then
// holding part of it.
WaveWritten writeSoundAsWave(SoundStream& sound, int fd, const TranscodeProgress& progress = {});

}  // namespace tovrin::music
