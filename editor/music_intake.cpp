// SPDX-License-Identifier: GPL-2.0-or-later
#include "music_intake.h"

#include <cstdio>

#include "editor_texts.h"
#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "file_replace.h"
#include "page_files.h"
#include "sound_stream.h"
#include "sound_to_wave.h"

namespace tovrin::editor {

namespace {

// The reader's decoder opening the file fails as the reader's music would; anything else that
// fails is the writing's.
template <typename Step>
auto asMusicFailure(std::string_view chosen, const std::string& music, Step step) {
    // The exception's type tells which file to name: a device or open error blames the chosen
    // file, a create or write error the music being written. A plain Exception thrown inside the
    // step matches none of these handlers and passes through with its own text.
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

}  // namespace

std::int64_t musicLengthUs(std::string_view chosen) {
    // Opening is enough to learn the length; the stream is a temporary, gone before this returns.
    return asMusicFailure(chosen, std::string(),
                          [&] { return music::SoundStream(chosen).durationUs(); });
}

MusicTaken takeMusic(const std::string& folder, std::string_view chosen, VersionHistory& history,
                     const music::TranscodeProgress& progress) {
    const std::string music = folder + '/' + std::string(player::kMusicFile);
    const bool replaced = asMusicFailure(chosen, music, [&] {
        // The callback's result decides the replacement: true puts the new file in place, false
        // gives it up and comes out as Cancelled. An exception leaves through both wrappers.
        return replaceFileWith(music, [&](int fd) {
            switch (music::writeSoundAsWave(chosen, fd, progress)) {
                case music::WaveWritten::TooLong:
                    throw Exception(
                        tovrin::texts::formatMessage(texts::kMusicTooLong, {fileNameText(chosen)}));
                case music::WaveWritten::Stopped:
                    return false;
                case music::WaveWritten::Done:
                    break;
            }
            // Kept only once the new sound is completely written, so a stopped or too long one
            // adds nothing to the history, and before returning true, so the old music is not
            // replaced unless it was kept.
            if (!history.keep(music)) {
                throw Exception(
                    tovrin::texts::formatMessage(texts::kMusicNotKept, {fullPathText(music)}));
            }
            return true;
        });
    });
    return replaced ? MusicTaken::Done : MusicTaken::Cancelled;
}

std::string musicLengthText(std::int64_t durationUs) {
    // Whole division drops the fraction: 185,900,000 µs is 185 seconds, shown as "3:05".
    const std::int64_t seconds = durationUs / 1'000'000;
    char text[32];
    // From an hour up, 3723 seconds give 3723 / 3600 = 1, 62 % 60 = 2 and 3723 % 60 = 3, so
    // "1:02:03".
    if (seconds >= 3600) {
        std::snprintf(
            text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
            static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    } else {
        // Minutes stay below 60 here and need no remainder; the leading number is not padded, so 5
        // seconds read "0:05".
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    }
    return text;
}

}  // namespace tovrin::editor
