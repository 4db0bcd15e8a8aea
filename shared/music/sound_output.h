// SPDX-License-Identifier: GPL-2.0-or-later
// A sound on the audio output, decoded as it plays. The music output module makes it, loaded
// when the music is first opened, so that the sound server's client and the decoders cost the
// reader nothing before then.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace tovrin::music {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    virtual int sampleRate() const = 0;
    virtual std::int64_t frames() const = 0;

    // Plays from `frame` on.
    virtual void start(std::int64_t frame) = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Stops at once, with no state notice.
    virtual void stop() = 0;
    // The sound played since the last start.
    virtual std::int64_t processedUs() const = 0;
    // The output stopped by itself on an error: its sound server went away.
    virtual bool failed() const = 0;
};

// The module's entry point: opens the program file `name` and takes the default audio output;
// `stateChanged` runs whenever the output changes state by itself. Fails with EMCIDeviceError.
using OpenSoundOutput = SoundOutput* (*)(std::string_view name, std::function<void()> stateChanged);

// The module's second entry point: opens the file open as `fd` as the music would be opened,
// with no audio output, and closes it again; `fd` stays open, at any offset. Fails as the
// music's open would for that file, named `name` in messages.
using CheckSoundFile = void (*)(int fd, std::string_view name);

inline constexpr const char* kMusicOutputModule = "libtovrin_music_output.so";
inline constexpr const char* kOpenSoundOutputEntry = "tovrinOpenSoundOutput";
inline constexpr const char* kCheckSoundFileEntry = "tovrinCheckSoundFile";

}  // namespace tovrin::music
