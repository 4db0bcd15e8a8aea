// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound_file_check.h"

#include "failures.h"
#include "program_module.h"
#include "sound_output.h"

namespace tovrin::music {

void checkSoundFile(std::string_view name) {
    // Loaded once; a failed load is tried again at the next check.
    static const auto check = modules::requireModuleEntry<CheckSoundFile, EMCIDeviceError>(
        kMusicOutputModule, kCheckSoundFileEntry);
    check(name);
}

}  // namespace tovrin::music
