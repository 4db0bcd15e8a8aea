// SPDX-License-Identifier: GPL-2.0-or-later
// Music the author chooses, made the quiz's own: decoded by the reader's decoder, whatever the
// format libsndfile reads, and written as the 16-bit PCM WAV that every player of the quiz opens,
// at its own rate and channels.
#pragma once

#include <cstdint>
#include <string_view>

#include "sound_transcode.h"

namespace tovrin::music {

// The most a WAV file's data may hold: its sizes are 32-bit.
inline constexpr std::uint64_t kMaxWaveDataBytes = 0xFFFF'FFFFULL - 36;

enum class WaveWritten { Done, TooLong, Stopped };

// Writes the sound file `name` (a program file name) into `fd`, an empty regular file, as a WAV.
// Fails as the reader's music open fails, and with EWriteError when the file cannot take it;
// TooLong when it would pass kMaxWaveDataBytes, Stopped when `progress` says so, with `fd` then
// holding part of it.
WaveWritten writeSoundAsWave(std::string_view name, int fd, const TranscodeProgress& progress = {});

}  // namespace tovrin::music
