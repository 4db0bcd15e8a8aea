// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound_resampler.h"

#include <samplerate.h>

#include <cmath>

#include "failures.h"

namespace tovrin::music {

SoundResampler::SoundResampler(int channels, int fromRate, int toRate)
    : channels_(channels), ratio_(static_cast<double>(toRate) / fromRate) {
    int error = 0;
    // Background music in a web page: the fastest of the band-limited converters is enough.
    state_ = src_new(SRC_SINC_FASTEST, channels, &error);
    if (state_ == nullptr) {
        throw EOutOfMemory();
    }
}

SoundResampler::~SoundResampler() {
    src_delete(state_);
}

const std::vector<float>& SoundResampler::convert(const float* input, std::int64_t frames,
                                                  bool last) {
    converted_ = 0;
    // Room for the piece's frames at the new rate and a flush; more is made if it runs out.
    auto room = static_cast<std::int64_t>(std::ceil(static_cast<double>(frames) * ratio_)) + 4096;
    output_.resize(static_cast<std::size_t>(room * channels_));
    SRC_DATA data{};
    data.data_in = input;
    data.input_frames = static_cast<long>(frames);
    data.src_ratio = ratio_;
    data.end_of_input = last ? 1 : 0;
    for (;;) {
        if (converted_ == room) {
            room *= 2;
            output_.resize(static_cast<std::size_t>(room * channels_));
        }
        data.data_out = output_.data() + converted_ * channels_;
        data.output_frames = static_cast<long>(room - converted_);
        if (src_process(state_, &data) != 0) {
            throw EOutOfMemory();
        }
        converted_ += data.output_frames_gen;
        data.data_in += data.input_frames_used * channels_;
        data.input_frames -= data.input_frames_used;
        // Done once the input is taken and, at the end, nothing more comes out.
        if (data.input_frames == 0 && (!last || data.output_frames_gen == 0)) {
            return output_;
        }
    }
}

}  // namespace tovrin::music
