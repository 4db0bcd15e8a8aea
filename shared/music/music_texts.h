// SPDX-License-Identifier: GPL-2.0-or-later
// The media player's failure texts.
#pragma once

#include <string_view>

namespace tovrin::music::texts {

inline constexpr std::string_view kNoMciDeviceOpen = "No MCI device open";
// A file the decoder refuses without saying why.
inline constexpr std::string_view kUnknownErrorCode = "Unknown error code";
// A file that cannot be opened at all, with the system's words: what the decoder itself has
// always said of one.
inline constexpr std::string_view kSoundFileNotOpened = "System error : %s.";
inline constexpr std::string_view kFormatNotPlayable =
    "The audio output device cannot play this sound format";
inline constexpr std::string_view kNoAudioDevice = "No audio output device is available";

}  // namespace tovrin::music::texts
