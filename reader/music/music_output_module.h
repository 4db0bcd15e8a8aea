// SPDX-License-Identifier: GPL-2.0-or-later
// The reader's side of the music output module: loaded at the first music opened.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "sound_output.h"

namespace tovrin::reader {

// Opens the program file `name` on the default audio output. Fails with EMCIDeviceError,
// also when the module cannot be loaded.
std::unique_ptr<music::SoundOutput> openSoundOutput(std::string_view name,
                                                    std::function<void()> stateChanged);

}  // namespace tovrin::reader
