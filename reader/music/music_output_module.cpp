#include "music_output_module.h"

#include "failures.h"
#include "program_module.h"

namespace tovrin {
namespace {

OpenSoundOutput loadEntry() {
    const ModuleEntry entry = loadModuleEntry(kMusicOutputModule, kOpenSoundOutputEntry);
    if (entry.address == nullptr) {
        throw EMCIDeviceError(entry.failure);
    }
    return reinterpret_cast<OpenSoundOutput>(entry.address);
}

}  // namespace

std::unique_ptr<SoundOutput> openSoundOutput(std::string_view name,
                                             std::function<void()> stateChanged) {
    // Loaded once; a failed load is tried again at the next open.
    static const OpenSoundOutput open = loadEntry();
    return std::unique_ptr<SoundOutput>(open(name, std::move(stateChanged)));
}

}  // namespace tovrin
