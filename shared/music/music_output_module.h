// SPDX-License-Identifier: GPL-2.0-or-later
// The music output module's player: loaded at the first music opened, in the reader or in the
// editor's preview.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "sound_output.h"

namespace tovrin::music {

// Opens the program file `name` on the default audio output. Fails with EMCIDeviceError,
// also when the module cannot be loaded.
std::unique_ptr<SoundOutput> openSoundOutput(std::string_view name,
                                             std::function<void()> stateChanged);

}  // namespace tovrin::music
