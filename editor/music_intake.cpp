// SPDX-License-Identifier: GPL-2.0-or-later
#include "music_intake.h"

#include <cstdio>

#include "editor_texts.h"
#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "file_replace.h"
#include "page_files.h"
#include "sound_to_wave.h"

namespace tovrin::editor {

MusicTaken takeMusic(const std::string& folder, std::string_view chosen, VersionHistory& history,
                     const music::TranscodeProgress& progress) {
    const std::string music = folder + '/' + std::string(player::kMusicFile);
    const bool replaced = replaceFileWith(music, [&](int fd) {
        switch (music::writeSoundAsWave(chosen, fd, progress)) {
            case music::WaveWritten::TooLong:
                throw Exception(tovrin::texts::formatMessage(texts::kMusicTooLong, {chosen}));
            case music::WaveWritten::Stopped:
                return false;
            case music::WaveWritten::Done:
                break;
        }
        if (!history.keep(music)) {
            throw Exception(
                tovrin::texts::formatMessage(texts::kMusicNotKept, {fullPathText(music)}));
        }
        return true;
    });
    return replaced ? MusicTaken::Done : MusicTaken::Cancelled;
}

std::string musicLengthText(std::int64_t durationUs) {
    const std::int64_t seconds = durationUs / 1'000'000;
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(
            text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
            static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    }
    return text;
}

}  // namespace tovrin::editor
