#include "decoded_sound.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"

namespace tovrin {
namespace {

// More channels than this is not music for a quiz page.
constexpr int kMaxChannels = 8;
constexpr sf_count_t kFramesPerRead = 16384;

struct SoundFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

[[noreturn]] void fail(const char* description) {
    const std::string text = description != nullptr && *description != '\0'
                                 ? std::string(description)
                                 : std::string(texts::kUnknownErrorCode);
    throw EMCIDeviceError(text);
}

}  // namespace

DecodedSound decodeSound(std::string_view name) {
    const std::string path = hostPath(name);
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SoundFileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        fail(sf_strerror(nullptr));
    }
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1) {
        fail("The sound file has an unsupported number of channels or sample rate.");
    }

    DecodedSound sound;
    sound.sampleRate = info.samplerate;
    sound.channels = info.channels;
    // The header's frame count sizes the buffer only as far as the file's bytes could hold
    // samples: a compressed file may claim far more frames than it has, and ask for gigabytes.
    std::error_code unknownSize;
    const std::uintmax_t fileBytes = std::filesystem::file_size(path, unknownSize);
    if (info.frames > 0 && !unknownSize) {
        sound.samples.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(
            static_cast<std::uintmax_t>(info.frames) * info.channels, fileBytes / 2)));
    }
    // Read until the data ends rather than trusting the header's frame count.
    std::vector<std::int16_t> piece(static_cast<std::size_t>(kFramesPerRead) * info.channels);
    while (true) {
        const sf_count_t got = sf_readf_short(file.get(), piece.data(), kFramesPerRead);
        if (got <= 0) {
            break;
        }
        sound.samples.insert(sound.samples.end(), piece.begin(),
                             piece.begin() + static_cast<std::ptrdiff_t>(got * info.channels));
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        fail(sf_strerror(file.get()));
    }
    return sound;
}

}  // namespace tovrin
