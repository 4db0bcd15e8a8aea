// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound_to_wave.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "failures.h"
#include "sound_stream.h"

namespace tovrin::music {
namespace {

// Decodes a sound file chunk by chunk through SoundStream and writes its samples to a descriptor
// as a 16-bit PCM WAV. One buffer carries each chunk from the decoder to libsndfile's writer, so
// memory use does not follow the music's length. The data size is checked against the WAV limit
// first from the header's claim, then against what was really decoded.
constexpr std::int64_t kChunkFrames = 16384;

struct SoundFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

WaveWritten writeSoundAsWave(SoundStream& sound, int fd, const TranscodeProgress& progress) {
    const int channels = sound.channels();
    const auto frameBytes = static_cast<std::uint64_t>(channels) * 2;
    if (sound.frames() > maxWaveFrames(channels)) {
        return WaveWritten::TooLong;
    }
    SF_INFO info{};
    info.samplerate = sound.sampleRate();
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    std::unique_ptr<SNDFILE, SoundFileCloser> wave(sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE));
    if (!wave) {
        throw EWriteError();
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kChunkFrames * channels));
    std::uint64_t written = 0;
    while (const std::int64_t frames = sound.read(samples.data(), kChunkFrames)) {
        // A header that claimed too little is caught here.
        written += static_cast<std::uint64_t>(frames) * frameBytes;
        if (written > kMaxWaveDataBytes) {
            return WaveWritten::TooLong;
        }
        if (sf_writef_short(wave.get(), samples.data(), frames) != frames) {
            throw EWriteError();
        }
        if (progress &&
            !progress(sound.frames() > 0 ? std::min(1.0, static_cast<double>(written / frameBytes) /
                                                             static_cast<double>(sound.frames()))
                                         : 0.0)) {
            return WaveWritten::Stopped;
        }
    }
    // The header's sizes are written as the file closes.
    if (sf_close(wave.release()) != 0) {
        throw EWriteError();
    }
    return WaveWritten::Done;
}

}  // namespace tovrin::music
