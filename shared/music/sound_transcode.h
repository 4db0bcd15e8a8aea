// SPDX-License-Identifier: GPL-2.0-or-later
// The music as a browser plays it: decoded by the reader's own decoder and encoded again as MPEG
// layer III, the one compressed format that every current browser plays, Safari on phones too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovrin::reader {

struct TranscodedSound {
    std::string mimeType;
    std::vector<unsigned char> bytes;
};

// The sound file `name` (a program file name). Fails as the reader's music open fails. More than
// two channels keep the first two, front left and right, as MP3 holds no more; a sample rate that
// MP3 cannot carry is kept in 16-bit WAV, which browsers play as well.
TranscodedSound transcodeForBrowsers(std::string_view name);

}  // namespace tovrin::reader
