// SPDX-License-Identifier: GPL-2.0-or-later
// Music the author chooses becomes the quiz's "music.wav": any file the reader's decoder reads,
// written whole beside the old music and put in its place only when done, the old one kept in
// the version history first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sound_transcode.h"
#include "version_history.h"

namespace tovrin::editor {

enum class MusicTaken { Done, Cancelled };

// The length of the sound file `chosen` (a program file name) as the reader's decoder opens it.
// Fails, in Russian with the reader's message, when the reader would not open it, and when its
// header says it is longer than the quiz's music holds.
std::int64_t musicLengthUs(std::string_view chosen);

// The sound file `chosen` as the music of the quiz in `folder` (program file names). Fails, in
// Russian, with the reader's message when the reader would not open it, with the save's when the
// music cannot be written, and when its sound would pass kMaxWaveDataBytes (known from its
// header before any file is made, or once its data gets there) or the old music cannot be kept;
// Cancelled when `progress` says so. Either way the quiz's music is as it was unless Done.
MusicTaken takeMusic(const std::string& folder, std::string_view chosen, VersionHistory& history,
                     const music::TranscodeProgress& progress = {});

// A length as a player shows it: "3:05", "1:02:03"; seconds rounded down.
std::string musicLengthText(std::int64_t durationUs);

}  // namespace tovrin::editor
