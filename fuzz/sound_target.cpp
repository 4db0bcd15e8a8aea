// SPDX-License-Identifier: GPL-2.0-or-later
// Opens arbitrary bytes as the reader's music file, as the media player's Open does, and plays
// it through: decoded to its end, then again from the start after a seek.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "failures.h"
#include "fuzz_check.h"
#include "scratch_file.h"
#include "sound_stream.h"

namespace {

std::int64_t decodeToTheEnd(tovrin::music::SoundStream& sound, std::vector<std::int16_t>& piece) {
    constexpr std::int64_t kFrames = 4096;
    piece.resize(static_cast<std::size_t>(kFrames * sound.channels()));
    std::int64_t total = 0;
    while (const std::int64_t got = sound.read(piece.data(), kFrames)) {
        TOVRIN_FUZZ_CHECK(got > 0 && got <= kFrames);
        total += got;
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tovrin::fuzz::ScratchFile file(".wav");
    file.write(data, size);
    try {
        tovrin::music::SoundStream sound(file.path());
        TOVRIN_FUZZ_CHECK(sound.sampleRate() > 0 && sound.channels() > 0);
        std::vector<std::int16_t> piece;
        const std::int64_t frames = decodeToTheEnd(sound, piece);
        // Once the data has ended, the length is what it held.
        TOVRIN_FUZZ_CHECK(sound.frames() == frames);
        TOVRIN_FUZZ_CHECK(sound.durationUs() >= 0);
        sound.seek(0);
        TOVRIN_FUZZ_CHECK(decodeToTheEnd(sound, piece) == frames);
    } catch (const tovrin::Exception&) {
        // A file the decoder refuses: Open reports the decoder's text.
    }
    return 0;
}
