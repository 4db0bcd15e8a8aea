// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound_stream.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "file_read.h"
#include "music_texts.h"
#include "system_error_text.h"
#include "unique_fd.h"

namespace tovrin::music {
namespace {

// More channels than this is not music for a quiz page.
constexpr int kMaxChannels = 8;
// What a seek that the format cannot do decodes at a time on its way.
constexpr std::int64_t kSkipFrames = 4096;
// The most frames whose duration in microseconds an int64 holds.
constexpr std::int64_t kLongestFrames = std::numeric_limits<std::int64_t>::max() / 1'000'000;

[[noreturn]] void fail(const char* description) {
    const std::string text = description != nullptr && *description != '\0'
                                 ? std::string(description)
                                 : std::string(texts::kUnknownErrorCode);
    throw EMCIDeviceError(text);
}

[[noreturn]] void failToOpen(int error) {
    throw EMCIDeviceError(
        tovrin::texts::formatMessage(texts::kSoundFileNotOpened, {systemErrorText(error)}));
}

// libsndfile would open a named pipe and wait there for a writer: the file is opened here,
// without waiting. A file that cannot be opened fails in the words libsndfile has for it.
UniqueFd openByName(std::string_view name) {
    UniqueFd file(::open(hostPath(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) {
        failToOpen(errno);
    }
    return file;
}

}  // namespace

SoundStream::File SoundStream::openFile(SF_INFO& info) const {
    // libsndfile takes the offset it is given as the start of the sound file.
    if (::lseek(descriptor_.get(), 0, SEEK_SET) != 0) {
        failToOpen(errno);
    }
    // libsndfile closes its duplicate with the file, or at once when it fails.
    const int duplicate = ::fcntl(descriptor_.get(), F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0) {
        failToOpen(errno);
    }
    return File(sf_open_fd(duplicate, SFM_READ, &info, SF_TRUE));
}

void SoundStream::Closer::operator()(sf_private_tag* file) const {
    sf_close(file);
}

SoundStream::SoundStream(std::string_view name) : SoundStream(openByName(name), name) {}

SoundStream::SoundStream(UniqueFd file, std::string_view name) : descriptor_(std::move(file)) {
    // A pipe would keep libsndfile waiting, a device reading without end.
    regularFileSize(descriptor_.get(), name);
    SF_INFO info{};
    file_ = openFile(info);
    if (!file_) {
        fail(sf_strerror(nullptr));
    }
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1) {
        fail("The sound file has an unsupported number of channels or sample rate.");
    }
    sampleRate_ = info.samplerate;
    channels_ = info.channels;
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    floatingPoint_ = encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE;
    // A length the file cannot know (SF_COUNT_MAX) or could never hold is taken only as far as
    // microseconds of it can be counted; the data's end sets the real one.
    frames_ = std::clamp<std::int64_t>(info.frames, 0, kLongestFrames);
}

SoundStream::~SoundStream() = default;

std::int64_t SoundStream::durationUs() const {
    return sampleRate_ > 0 ? frames_ * 1'000'000 / sampleRate_ : 0;
}

void SoundStream::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, frames_);
    if (frame == position_) {
        return;
    }
    if (sf_seek(file_.get(), frame, SEEK_SET) == frame) {
        position_ = frame;
        return;
    }
    // A format that cannot seek: from the start again, decoding the way there. Should the file
    // have changed, playback goes on from where it is, and so must the offset the old decoder
    // reads from.
    const off_t reading = ::lseek(descriptor_.get(), 0, SEEK_CUR);
    SF_INFO info{};
    File again;
    try {
        again = openFile(info);
    } catch (const Exception&) {
        // No duplicate to be had: as a file that no longer opens.
    }
    if (!again || info.channels != channels_ || info.samplerate != sampleRate_) {
        again.reset();
        ::lseek(descriptor_.get(), reading, SEEK_SET);
        return;
    }
    file_ = std::move(again);
    position_ = 0;
    std::vector<std::int16_t> skipped(static_cast<std::size_t>(kSkipFrames * channels_));
    while (position_ < frame &&
           read(skipped.data(), std::min(kSkipFrames, frame - position_)) > 0) {
    }
}

std::int64_t SoundStream::read(std::int16_t* samples, std::int64_t count) {
    sf_count_t got = 0;
    if (count > 0 && floatingPoint_) {
        floats_.resize(static_cast<std::size_t>(count * channels_));
        got = sf_readf_float(file_.get(), floats_.data(), count);
        for (std::size_t i = 0; i < static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) *
                                        static_cast<std::size_t>(channels_);
             ++i) {
            const float scaled = std::clamp(floats_[i] * 32768.0F, -32768.0F, 32767.0F);
            samples[i] = static_cast<std::int16_t>(std::lrint(scaled));
        }
    } else if (count > 0) {
        got = sf_readf_short(file_.get(), samples, count);
    }
    if (got <= 0) {
        // The data ends here, whatever the header claimed; a decoding error ends it too.
        if (count > 0) {
            frames_ = position_;
        }
        return 0;
    }
    position_ += got;
    frames_ = std::max(frames_, position_);
    return got;
}

}  // namespace tovrin::music
