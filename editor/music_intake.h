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

// The sound file `chosen` as the music of the quiz in `folder` (program file names). Fails as
// the reader's music open fails for it, as a save fails, and when the music is too long for a
// WAV or the old music cannot be kept; Cancelled when `progress` says so. Either way the quiz's
// music is as it was unless Done.
MusicTaken takeMusic(const std::string& folder, std::string_view chosen, VersionHistory& history,
                     const music::TranscodeProgress& progress = {});

// A length as a player shows it: "3:05", "1:02:03"; seconds rounded down.
std::string musicLengthText(std::int64_t durationUs);

}  // namespace tovrin::editor
