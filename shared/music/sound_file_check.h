// SPDX-License-Identifier: GPL-2.0-or-later
// Whether a sound file would open as the reader's music, without a sound server: the music output
// module opens it with the reader's own decoder and closes it again.
#pragma once

#include <string_view>

namespace tovrin::music {

// Opens and closes the program file `name`. Fails as the reader's music open fails for that
// file (EMCIDeviceError in the decoder's words, EFOpenError for what is not a regular file), and
// with EMCIDeviceError when the module cannot be loaded.
void checkSoundFile(std::string_view name);

}  // namespace tovrin::music
