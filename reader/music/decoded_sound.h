// A sound file decoded in full into 16-bit samples, ready for the audio output.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tovrin {

struct DecodedSound {
    int sampleRate = 0;
    int channels = 0;
    // Interleaved frames.
    std::vector<std::int16_t> samples;

    std::int64_t frames() const {
        return channels > 0 ? std::int64_t(samples.size()) / channels : 0;
    }
    std::int64_t durationUs() const {
        return sampleRate > 0 ? frames() * 1'000'000 / sampleRate : 0;
    }
};

// Decodes the file `name` (a program file name). A file that cannot be read as sound fails with
// EMCIDeviceError carrying the decoder's own description.
DecodedSound decodeSound(std::string_view name);

}  // namespace tovrin
