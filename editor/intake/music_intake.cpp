// SPDX-License-Identifier: GPL-2.0-or-later
#include "music_intake.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "editor_texts.h"
#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "page_files.h"
#include "quiz_directory.h"
#include "quiz_folder.h"
#include "sound_stream.h"
#include "sound_to_wave.h"

namespace tovrin::editor {

namespace {

// The reader's decoder opening the file fails as the reader's music would; anything else that
// fails is the writing's.
template <typename Step>
auto asMusicFailure(std::string_view chosen, const std::string& music, Step step) {
    try {
        return step();
    } catch (const EMCIDeviceError& failure) {
        throw Exception(tovrin::texts::formatMessage(texts::kMusicRefused,
                                                     {fileNameText(chosen), failure.Message()}));
    } catch (const EFOpenError& failure) {
        throw Exception(tovrin::texts::formatMessage(texts::kMusicRefused,
                                                     {fileNameText(chosen), failure.Message()}));
    } catch (const EFCreateError& failure) {
        throw Exception(tovrin::texts::formatMessage(texts::kMusicNotWritten,
                                                     {fullPathText(music), failure.Message()}));
    } catch (const EWriteError& failure) {
        throw Exception(tovrin::texts::formatMessage(texts::kMusicNotWritten,
                                                     {fullPathText(music), failure.Message()}));
    }
}

static_assert(music::kMaxWaveDataBytes == std::uint64_t{512} << 20,
              "kMusicTooLong names the bound");

// A length in whole minutes, rounded up: music refused as too long never reads as short as its
// limit, which is rounded down.
std::string minutesText(std::int64_t durationUs) {
    constexpr std::int64_t kMinuteUs = 60'000'000;
    const std::int64_t minutes = durationUs / kMinuteUs + (durationUs % kMinuteUs != 0 ? 1 : 0);
    if (minutes < 60) {
        return tovrin::texts::formatMessage(texts::kMusicMinutes, {std::to_string(minutes)});
    }
    return tovrin::texts::formatMessage(
        texts::kMusicHoursAndMinutes, {std::to_string(minutes / 60), std::to_string(minutes % 60)});
}

// Music whose samples would pass what music.wav holds, in the terms of its own rate and channels.
Exception tooLong(std::string_view chosen, const music::SoundStream& sound) {
    const std::int64_t limit = music::maxWaveFrames(sound.channels()) / sound.sampleRate() / 60;
    return Exception(tovrin::texts::formatMessage(
        texts::kMusicTooLong,
        {std::to_string(limit), fileNameText(chosen), minutesText(sound.durationUs())}));
}

// Refused where the header tells, before a file is made.
void refuseTooLong(std::string_view chosen, const music::SoundStream& sound) {
    if (sound.frames() > music::maxWaveFrames(sound.channels())) {
        throw tooLong(chosen, sound);
    }
}

}  // namespace

std::int64_t musicLengthUs(std::string_view chosen) {
    return asMusicFailure(chosen, std::string(), [&] {
        const music::SoundStream sound(chosen);
        refuseTooLong(chosen, sound);
        return sound.durationUs();
    });
}

MusicTaken takeMusic(const std::string& folder, std::string_view chosen, VersionHistory& history,
                     const music::TranscodeProgress& progress) {
    const QuizDirectory quiz(folder);
    const std::string music = quiz.programName(player::kMusicFile);
    const bool replaced = asMusicFailure(chosen, music, [&] {
        music::SoundStream sound(chosen);
        refuseTooLong(chosen, sound);
        return quiz.writeWith(player::kMusicFile, [&](int fd) {
            switch (music::writeSoundAsWave(sound, fd, progress)) {
                case music::WaveWritten::TooLong:
                    // The data held more than the header said.
                    throw tooLong(chosen, sound);
                case music::WaveWritten::Stopped:
                    return false;
                case music::WaveWritten::Done:
                    break;
            }
            if (!keepQuizFile(history, quiz, player::kMusicFile)) {
                throw Exception(
                    tovrin::texts::formatMessage(texts::kMusicNotKept, {fullPathText(music)}));
            }
            return true;
        });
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
