// SPDX-License-Identifier: GPL-2.0-or-later
// Interleaved float frames carried from one sample rate to another with libsamplerate, a piece at
// a time, for music that has to reach a rate its encoder takes.
#pragma once

#include <cstdint>
#include <vector>

typedef struct SRC_STATE_tag SRC_STATE;

namespace tovrin::music {

class SoundResampler {
public:
    // Fails with EOutOfMemory when libsamplerate cannot be set up.
    SoundResampler(int channels, int fromRate, int toRate);
    ~SoundResampler();
    SoundResampler(const SoundResampler&) = delete;
    SoundResampler& operator=(const SoundResampler&) = delete;

    // The frames that `frames` input frames of `input` give; `last` flushes what is held back.
    const std::vector<float>& convert(const float* input, std::int64_t frames, bool last);
    // The frames the last convert gave.
    std::int64_t convertedFrames() const { return converted_; }

private:
    SRC_STATE* state_ = nullptr;
    int channels_;
    double ratio_;
    std::vector<float> output_;
    std::int64_t converted_ = 0;
};

}  // namespace tovrin::music
