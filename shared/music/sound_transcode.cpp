// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound_transcode.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "failures.h"
#include "sound_stream.h"

namespace tovrin::reader {
namespace {

constexpr int kMaxChannels = 2;
constexpr std::int64_t kChunkFrames = 8192;
// A 16-bit sample as a float in [-1, 1).
constexpr float kFullScale = 32768.0F;
// LAME's quality: 0 is the best and slowest; background music needs neither.
constexpr double kMp3Compression = 0.5;
// The rates MPEG layer III carries (MPEG 1, 2 and 2.5). Any other is not offered to the encoder:
// libsndfile leaks LAME's state when it refuses one.
constexpr std::array<int, 9> kMp3Rates = {8000,  11025, 12000, 16000, 22050,
                                          24000, 32000, 44100, 48000};

// A file in memory, written through libsndfile's virtual I/O.
struct MemoryFile {
    std::vector<unsigned char> bytes;
    sf_count_t position = 0;

    static sf_count_t length(void* self) {
        return static_cast<sf_count_t>(static_cast<MemoryFile*>(self)->bytes.size());
    }
    static sf_count_t seek(sf_count_t offset, int whence, void* self) {
        auto& file = *static_cast<MemoryFile*>(self);
        const sf_count_t base = whence == SEEK_SET   ? 0
                                : whence == SEEK_CUR ? file.position
                                                     : length(self);
        file.position = std::max<sf_count_t>(0, base + offset);
        return file.position;
    }
    static sf_count_t read(void* data, sf_count_t count, void* self) {
        auto& file = *static_cast<MemoryFile*>(self);
        const sf_count_t available = std::clamp<sf_count_t>(length(self) - file.position, 0, count);
        std::memcpy(data, file.bytes.data() + file.position, static_cast<std::size_t>(available));
        file.position += available;
        return available;
    }
    static sf_count_t write(const void* data, sf_count_t count, void* self) {
        auto& file = *static_cast<MemoryFile*>(self);
        const auto end = static_cast<std::size_t>(file.position + count);
        if (end > file.bytes.size()) {
            file.bytes.resize(end);
        }
        std::memcpy(file.bytes.data() + file.position, data, static_cast<std::size_t>(count));
        file.position += count;
        return count;
    }
    static sf_count_t tell(void* self) { return static_cast<MemoryFile*>(self)->position; }
};

struct SoundFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;

SF_VIRTUAL_IO memoryIo() {
    return {&MemoryFile::length, &MemoryFile::seek, &MemoryFile::read, &MemoryFile::write,
            &MemoryFile::tell};
}

// An encoder into `out` for the sound's rate and channels, or null when the format refuses them.
SoundFile openEncoder(int format, int sampleRate, int channels, MemoryFile& out) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SF_VIRTUAL_IO io = memoryIo();
    return SoundFile(sf_open_virtual(&io, SFM_WRITE, &info, &out));
}

}  // namespace

TranscodedSound transcodeForBrowsers(std::string_view name) {
    SoundStream sound(name);
    const int channels = std::min(sound.channels(), kMaxChannels);
    MemoryFile out;
    std::string mimeType = "audio/mpeg";
    SoundFile encoder;
    if (std::find(kMp3Rates.begin(), kMp3Rates.end(), sound.sampleRate()) != kMp3Rates.end()) {
        encoder = openEncoder(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, sound.sampleRate(),
                              channels, out);
    }
    if (encoder) {
        double compression = kMp3Compression;
        sf_command(encoder.get(), SFC_SET_COMPRESSION_LEVEL, &compression, sizeof compression);
    } else {
        mimeType = "audio/wav";
        encoder = openEncoder(SF_FORMAT_WAV | SF_FORMAT_PCM_16, sound.sampleRate(), channels, out);
    }
    if (!encoder) {
        throw EMCIDeviceError(sf_strerror(nullptr));
    }
    // The encoder is given floats: given 16-bit stereo frames, Debian's libsndfile 1.2.0 encodes
    // MP3 from a buffer it has not filled (valgrind says so), and the music comes out as noise.
    const int inChannels = sound.channels();
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kChunkFrames * inChannels));
    std::vector<float> kept(static_cast<std::size_t>(kChunkFrames * channels));
    for (std::int64_t frames; (frames = sound.read(samples.data(), kChunkFrames)) > 0;) {
        for (std::int64_t frame = 0; frame < frames; ++frame) {
            for (int channel = 0; channel < channels; ++channel) {
                kept[static_cast<std::size_t>(frame * channels + channel)] =
                    static_cast<float>(
                        samples[static_cast<std::size_t>(frame * inChannels + channel)]) /
                    kFullScale;
            }
        }
        if (sf_writef_float(encoder.get(), kept.data(), frames) != frames) {
            throw EMCIDeviceError(sf_strerror(encoder.get()));
        }
    }
    encoder.reset();
    return {std::move(mimeType), std::move(out.bytes)};
}

}  // namespace tovrin::reader
