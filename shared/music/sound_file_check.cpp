// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound_file_check.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "music_texts.h"
#include "program_module.h"
#include "sound_output.h"
#include "system_error_text.h"
#include "unique_fd.h"

namespace tovrin::music {

void checkSoundFile(const OpenedFile& file, std::string_view name) {
    // Loaded once; a failed load is tried again at the next check.
    static const auto check = modules::requireModuleEntry<CheckSoundFile, EMCIDeviceError>(
        kMusicOutputModule, kCheckSoundFileEntry);
    check(file.fd.get(), name);
}

OpenedFile openSoundFile(std::string_view name) {
    // As SoundStream opens a file by name, so that the check says what the reader says.
    OpenedFile file{
        UniqueFd(::open(hostPath(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))};
    if (!file.fd) {
        throw EMCIDeviceError(
            tovrin::texts::formatMessage(texts::kSoundFileNotOpened, {systemErrorText(errno)}));
    }
    file.size = regularFileSize(file.fd.get(), name);
    return file;
}

void checkSoundFile(std::string_view name) {
    checkSoundFile(openSoundFile(name), name);
}

}  // namespace tovrin::music
