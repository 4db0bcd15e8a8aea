// SPDX-License-Identifier: GPL-2.0-or-later
// Whether a sound file would open as the reader's music, without a sound server: the music output
// module opens it with the reader's own decoder and closes it again.
#pragma once

#include <string_view>

#include "file_read.h"

namespace tovrin::music {

// Opens and closes the sound in `file`, which stays open, its offset anywhere. Fails as the
// reader's music open fails for that file, named `name` (EMCIDeviceError in the decoder's
// words, EFOpenError for what is not a regular file), and with EMCIDeviceError when the module
// cannot be loaded.
void checkSoundFile(const OpenedFile& file, std::string_view name);

// The program file `name` opened as the reader opens its music: without waiting, and only a
// regular file (EFOpenError); one that cannot be opened fails with EMCIDeviceError in the
// decoder's words.
OpenedFile openSoundFile(std::string_view name);

// checkSoundFile of openSoundFile.
void checkSoundFile(std::string_view name);

}  // namespace tovrin::music
