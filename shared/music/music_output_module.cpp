// SPDX-License-Identifier: GPL-2.0-or-later
#include "music_output_module.h"

#include "failures.h"
#include "program_module.h"

namespace tovrin::music {

std::unique_ptr<SoundOutput> openSoundOutput(std::string_view name,
                                             std::function<void()> stateChanged) {
    // Loaded once; a failed load is tried again at the next open.
    static const auto openOutput = modules::requireModuleEntry<OpenSoundOutput, EMCIDeviceError>(
        kMusicOutputModule, kOpenSoundOutputEntry);
    return std::unique_ptr<SoundOutput>(openOutput(name, std::move(stateChanged)));
}

}  // namespace tovrin::music
