// SPDX-License-Identifier: GPL-2.0-or-later
// The music as a browser plays it: decoded by the reader's own decoder and encoded again as MPEG
// layer III, the one compressed format that every current browser plays, Safari on phones too,
// at a bitrate fit for music, so that its size follows its length alone.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "unique_fd.h"

namespace tovrin::music {

// What the MP3 is encoded at: at most 48 kHz, at most stereo, 128 kbit/s (at the rates of MPEG 1;
// the lower ones of MPEG 2 get about half).
inline constexpr int kMaxWebSampleRate = 48000;
inline constexpr int kWebMusicBitsPerSecond = 128'000;

struct TranscodedSound {
    enum class End { Done, TooLong, Stopped };
    End end = End::Done;
    std::string mimeType;
    std::vector<unsigned char> bytes;
};

// Told how far the encoding has got, from 0 to 1; false stops it.
using TranscodeProgress = std::function<bool(double)>;

// The sound file `name` (a program file name). Fails as the reader's music open fails. More than
// two channels keep the first two, front left and right; a sample rate above 48 kHz, or one MPEG
// cannot carry, is converted to the nearest one it can. Ends TooLong, with no bytes, when the MP3
// would pass `maxBytes` (known from the header where it tells, at the latest when the encoding
// gets there), and Stopped when `progress` says so.
TranscodedSound transcodeForBrowsers(std::string_view name, std::size_t maxBytes,
                                     const TranscodeProgress& progress = {});
// The same for the sound file open as `file`, named `name` in messages; it is never opened by
// name.
TranscodedSound transcodeForBrowsers(UniqueFd file, std::string_view name, std::size_t maxBytes,
                                     const TranscodeProgress& progress = {});

}  // namespace tovrin::music
