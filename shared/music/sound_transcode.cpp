// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound_transcode.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "failures.h"
#include "sound_resampler.h"
#include "sound_stream.h"

namespace tovrin::music {
namespace {

constexpr int kMaxChannels = 2;
constexpr std::int64_t kChunkFrames = 8192;
// A 16-bit sample as a float in [-1, 1).
constexpr float kFullScale = 32768.0F;
// libsndfile's constant bitrates run from 320 kbit/s at level 0 to 32 kbit/s at level 1 (at MPEG 1
// rates; lower ones scale down with their own range): this level is 128 kbit/s.
constexpr double kMp3Level = (320.0 - kWebMusicBitsPerSecond / 1000.0) / (320.0 - 32.0);
// The rates MPEG layer III carries (MPEG 1, 2 and 2.5). Any other is not offered to the encoder:
// libsndfile leaks LAME's state when it refuses one.
constexpr std::array<int, 9> kMp3Rates = {8000,  11025, 12000, 16000, 22050,
                                          24000, 32000, 44100, 48000};

// The rate the music is encoded at: its own where MPEG carries it, else the next one up, at most
// 48 kHz.
int webRate(int rate) {
    const auto carried = std::lower_bound(kMp3Rates.begin(), kMp3Rates.end(), rate);
    return carried == kMp3Rates.end() ? kMaxWebSampleRate : *carried;
}

// The MP3's bytes for `frames` at `rate`, with room for its frame headers.
double mp3Bytes(std::int64_t frames, int rate) {
    return static_cast<double>(frames) / rate * kWebMusicBitsPerSecond / 8 * 1.01;
}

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

TranscodedSound transcode(SoundStream& sound, std::size_t maxBytes,
                          const TranscodeProgress& progress) {
    const int channels = std::min(sound.channels(), kMaxChannels);
    const int rate = webRate(sound.sampleRate());
    TranscodedSound result;
    if (mp3Bytes(sound.frames(), rate) > static_cast<double>(maxBytes)) {
        result.end = TranscodedSound::End::TooLong;
        return result;
    }
    MemoryFile out;
    SoundFile encoder = openEncoder(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, rate, channels, out);
    if (!encoder) {
        throw EMCIDeviceError(sf_strerror(nullptr));
    }
    int mode = SF_BITRATE_MODE_CONSTANT;
    double level = kMp3Level;
    sf_command(encoder.get(), SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    sf_command(encoder.get(), SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    std::optional<SoundResampler> resampler;
    if (rate != sound.sampleRate()) {
        resampler.emplace(channels, sound.sampleRate(), rate);
    }
    // The encoder is given floats: given 16-bit stereo frames, Debian's libsndfile 1.2.0 encodes
    // MP3 from a buffer it has not filled (valgrind says so), and the music comes out as noise.
    const int inChannels = sound.channels();
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kChunkFrames * inChannels));
    std::vector<float> kept(static_cast<std::size_t>(kChunkFrames * channels));
    std::int64_t done = 0;
    for (bool last = false; !last;) {
        const std::int64_t frames = sound.read(samples.data(), kChunkFrames);
        last = frames == 0;
        for (std::int64_t frame = 0; frame < frames; ++frame) {
            for (int channel = 0; channel < channels; ++channel) {
                kept[static_cast<std::size_t>(frame * channels + channel)] =
                    static_cast<float>(
                        samples[static_cast<std::size_t>(frame * inChannels + channel)]) /
                    kFullScale;
            }
        }
        const float* encoded = kept.data();
        std::int64_t count = frames;
        if (resampler) {
            encoded = resampler->convert(kept.data(), frames, last).data();
            count = resampler->convertedFrames();
        }
        if (count > 0 && sf_writef_float(encoder.get(), encoded, count) != count) {
            throw EMCIDeviceError(sf_strerror(encoder.get()));
        }
        done += frames;
        // A header that claimed too little is caught here.
        if (out.bytes.size() > maxBytes) {
            return {TranscodedSound::End::TooLong, {}, {}};
        }
        if (progress &&
            !progress(sound.frames() > 0 ? std::min(1.0, static_cast<double>(done) / sound.frames())
                                         : 0.0)) {
            return {TranscodedSound::End::Stopped, {}, {}};
        }
    }
    encoder.reset();
    if (out.bytes.size() > maxBytes) {
        return {TranscodedSound::End::TooLong, {}, {}};
    }
    result.mimeType = "audio/mpeg";
    result.bytes = std::move(out.bytes);
    return result;
}

}  // namespace

TranscodedSound transcodeForBrowsers(std::string_view name, std::size_t maxBytes,
                                     const TranscodeProgress& progress) {
    SoundStream sound(name);
    return transcode(sound, maxBytes, progress);
}

TranscodedSound transcodeForBrowsers(UniqueFd file, std::string_view name, std::size_t maxBytes,
                                     const TranscodeProgress& progress) {
    SoundStream sound(std::move(file), name);
    return transcode(sound, maxBytes, progress);
}

}  // namespace tovrin::music
