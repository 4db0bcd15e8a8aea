// SPDX-License-Identifier: GPL-2.0-or-later
// A sound file decoded as it is played, into 16-bit samples: opening costs the same for any
// length of music, and memory does not grow with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "unique_fd.h"

struct sf_private_tag;
struct SF_INFO;

namespace tovrin::music {

class SoundStream {
public:
    // Opens the file `name` (a program file name) and reads its header. A file that cannot be
    // opened or read as sound fails with EMCIDeviceError carrying the decoder's own description;
    // a directory, pipe, device or socket fails at once with EFOpenError.
    explicit SoundStream(std::string_view name);
    // The same for a file opened already, which the stream keeps: it never opens the file by
    // name again. `name` is only for messages.
    SoundStream(UniqueFd file, std::string_view name);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // The length in frames: what the header claims, until the data ends; from then on, the
    // frames the data held. A compressed file may claim far more than it has.
    std::int64_t frames() const { return frames_; }
    std::int64_t durationUs() const;

    // Moves the read position to `frame`, exactly.
    void seek(std::int64_t frame);
    // Decodes up to `count` frames from the read position into `samples`, interleaved; returns
    // the frames decoded, 0 at the end of the data.
    std::int64_t read(std::int16_t* samples, std::int64_t count);

private:
    struct Closer {
        void operator()(sf_private_tag* file) const;
    };
    using File = std::unique_ptr<sf_private_tag, Closer>;

    // The kept descriptor's file read from its start. Null when libsndfile cannot open it, with
    // its words in sf_strerror(nullptr); EMCIDeviceError when no duplicate can be had.
    File openFile(SF_INFO& info) const;

    // Each SNDFILE gets a duplicate of this one, sharing its offset: only one reads at a time.
    UniqueFd descriptor_;
    File file_;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t position_ = 0;
    // Floating-point samples are read as such and made 16-bit here: libsndfile would truncate
    // each one, so that any music below full scale played as silence.
    bool floatingPoint_ = false;
    std::vector<float> floats_;
};

}  // namespace tovrin::music
