// Opens arbitrary bytes as the reader's music file, as the media player's Open does.
#include <cstddef>
#include <cstdint>

#include "decoded_sound.h"
#include "failures.h"
#include "fuzz_check.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tovrin::fuzz::ScratchFile file(".wav");
    file.write(data, size);
    try {
        const tovrin::DecodedSound sound = tovrin::decodeSound(file.path());
        TOVRIN_FUZZ_CHECK(sound.sampleRate > 0 && sound.channels > 0);
        TOVRIN_FUZZ_CHECK(sound.samples.size() % static_cast<std::size_t>(sound.channels) == 0);
        TOVRIN_FUZZ_CHECK(sound.durationUs() >= 0);
    } catch (const tovrin::Exception&) {
        // A file the decoder refuses: Open reports the decoder's text.
    }
    return 0;
}
