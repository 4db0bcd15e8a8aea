// SPDX-License-Identifier: GPL-2.0-or-later
// The music output module: a sound stream played through the desktop's sound server, with
// libpulse's own threaded main loop. (Qt 6.4's audio sink keeps the server's lock after a write
// that fails as the server goes away, and its engine then waits for ever on its own thread.)
#include <fcntl.h>
#include <pulse/pulseaudio.h>

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "failures.h"
#include "music_texts.h"
#include "sound_output.h"
#include "sound_stream.h"
#include "unique_fd.h"

namespace tovrin::music {
namespace {

// Audio buffered ahead of the sound server: long enough to keep wake-ups rare.
constexpr pa_usec_t kBufferUs = 250'000;
// A server that takes the connection but does not answer (stopped, or hung) is given up after
// this long, and the music fails as with no server at all.
constexpr pa_usec_t kConnectTimeoutUs = 2 * PA_USEC_PER_SEC - 250'000;

// The server's main loop lock, as a standard lockable.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) {}
    void lock() { pa_threaded_mainloop_lock(loop_); }
    void unlock() { pa_threaded_mainloop_unlock(loop_); }

private:
    pa_threaded_mainloop* loop_;
};

class PulseSoundOutput final : public SoundOutput {
public:
    PulseSoundOutput(std::unique_ptr<SoundStream> sound, std::function<void()> stateChanged)
        : sound_(std::move(sound)), stateChanged_(std::move(stateChanged)) {
        spec_.format = PA_SAMPLE_S16NE;
        spec_.rate = static_cast<std::uint32_t>(sound_->sampleRate());
        spec_.channels = static_cast<std::uint8_t>(sound_->channels());
        if (!pa_sample_spec_valid(&spec_)) {
            throw EMCIDeviceError(std::string(texts::kFormatNotPlayable));
        }
        loop_ = pa_threaded_mainloop_new();
        lock_ = std::make_unique<LoopLock>(loop_);
        if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) {
            release();
            throw EMCIDeviceError(std::string(texts::kNoAudioDevice));
        }
        if (!connect()) {
            release();
            throw EMCIDeviceError(std::string(texts::kNoAudioDevice));
        }
    }

    ~PulseSoundOutput() override { release(); }

    int sampleRate() const override { return sound_->sampleRate(); }
    std::int64_t frames() const override {
        const std::lock_guard guard(*lock_);
        return sound_->frames();
    }

    void start(std::int64_t frame) override {
        const std::lock_guard guard(*lock_);
        closeStream();
        sound_->seek(frame);
        writtenFrames_ = 0;
        ending_ = false;
        drained_ = false;
        paused_ = false;
        if (failed_ || pa_context_get_state(context_) != PA_CONTEXT_READY) {
            fail();
            return;
        }
        stream_ = pa_stream_new(context_, "music", &spec_, nullptr);
        if (stream_ == nullptr) {
            fail();
            return;
        }
        pa_stream_set_state_callback(stream_, &PulseSoundOutput::onStreamState, this);
        pa_stream_set_write_callback(stream_, &PulseSoundOutput::onWritable, this);
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kBufferUs, &spec_));
        buffer.prebuf = static_cast<std::uint32_t>(-1);
        buffer.minreq = static_cast<std::uint32_t>(-1);
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        const auto flags = static_cast<pa_stream_flags_t>(
            PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
            fail();
        }
    }

    void suspend() override { cork(true); }
    void resume() override { cork(false); }

    void stop() override {
        const std::lock_guard guard(*lock_);
        closeStream();
    }

    std::int64_t processedUs() const override {
        const std::lock_guard guard(*lock_);
        if (stream_ == nullptr) {
            return 0;
        }
        const auto written = static_cast<std::int64_t>(pa_bytes_to_usec(
            static_cast<std::uint64_t>(writtenFrames_) * pa_frame_size(&spec_), &spec_));
        if (drained_) {
            return written;
        }
        pa_usec_t played = 0;
        if (pa_stream_get_time(stream_, &played) < 0) {
            return 0;
        }
        return std::min(static_cast<std::int64_t>(played), written);
    }

    bool failed() const override { return failed_; }

private:
    // Connects to the default server and waits until it answers or refuses, or the time is up.
    bool connect() {
        const std::lock_guard guard(*lock_);
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Tovrin Engine Reader");
        if (context_ == nullptr) {
            return false;
        }
        pa_context_set_state_callback(context_, &PulseSoundOutput::onContextState, this);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return false;
        }
        pa_time_event* deadline =
            pa_context_rttime_new(context_, pa_rtclock_now() + kConnectTimeoutUs,
                                  &PulseSoundOutput::onConnectTimeout, this);
        pa_context_state_t state = pa_context_get_state(context_);
        while (state != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state) && !connectTimedOut_) {
            pa_threaded_mainloop_wait(loop_);
            state = pa_context_get_state(context_);
        }
        if (deadline != nullptr) {
            pa_threaded_mainloop_get_api(loop_)->time_free(deadline);
        }
        return state == PA_CONTEXT_READY;
    }

    void release() {
        if (loop_ == nullptr) {
            return;
        }
        {
            const std::lock_guard guard(*lock_);
            closeStream();
            if (context_ != nullptr) {
                pa_context_set_state_callback(context_, nullptr, nullptr);
                pa_context_disconnect(context_);
                pa_context_unref(context_);
                context_ = nullptr;
            }
        }
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }

    // Under the lock.
    void closeStream() {
        if (stream_ == nullptr) {
            return;
        }
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
        // A notice posted for the closed stream is dropped.
        ++generation_;
    }

    void cork(bool paused) {
        const std::lock_guard guard(*lock_);
        paused_ = paused;
        applyCork();
    }

    // Under the lock. A stream still connecting takes the pause once it is ready.
    void applyCork() {
        if (stream_ != nullptr && pa_stream_get_state(stream_) == PA_STREAM_READY) {
            if (pa_operation* operation =
                    pa_stream_cork(stream_, paused_ ? 1 : 0, nullptr, nullptr)) {
                pa_operation_unref(operation);
            }
        }
    }

    // Under the lock: the output gives up and says so on the window's thread.
    void fail() {
        failed_ = true;
        notify();
    }

    // Under the lock, on either thread: runs stateChanged on the window's thread.
    void notify() {
        const unsigned generation = generation_;
        QMetaObject::invokeMethod(
            &notices_,
            [this, generation] {
                if (generation == generation_ || failed_) {
                    stateChanged_();
                }
            },
            Qt::QueuedConnection);
    }

    // On the loop's thread, under its lock.
    static void onConnectTimeout(pa_mainloop_api* /*api*/, pa_time_event* /*event*/,
                                 const struct timeval* /*now*/, void* self) {
        auto* output = static_cast<PulseSoundOutput*>(self);
        output->connectTimedOut_ = true;
        pa_threaded_mainloop_signal(output->loop_, 0);
    }

    static void onContextState(pa_context* context, void* self) {
        auto* output = static_cast<PulseSoundOutput*>(self);
        // A refusal while connecting fails the open instead; its notice dies with the output.
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
            output->fail();
        }
        pa_threaded_mainloop_signal(output->loop_, 0);
    }

    static void onStreamState(pa_stream* stream, void* self) {
        auto* output = static_cast<PulseSoundOutput*>(self);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (!PA_STREAM_IS_GOOD(state)) {
            output->fail();
        } else if (state == PA_STREAM_READY && output->paused_) {
            output->applyCork();
        }
    }

    // The server asks for more: decode what it asks for; at the end of the sound, drain.
    static void onWritable(pa_stream* stream, std::size_t bytes, void* self) {
        auto* output = static_cast<PulseSoundOutput*>(self);
        const std::size_t frameSize = pa_frame_size(&output->spec_);
        std::size_t wanted = bytes / frameSize;
        while (wanted > 0 && !output->ending_) {
            void* buffer = nullptr;
            std::size_t size = wanted * frameSize;
            if (pa_stream_begin_write(stream, &buffer, &size) < 0 || size < frameSize) {
                return;
            }
            const std::int64_t frames = output->sound_->read(
                static_cast<std::int16_t*>(buffer), static_cast<std::int64_t>(size / frameSize));
            if (frames <= 0) {
                pa_stream_cancel_write(stream);
                output->drain(stream);
                return;
            }
            if (pa_stream_write(stream, buffer, static_cast<std::size_t>(frames) * frameSize,
                                nullptr, 0, PA_SEEK_RELATIVE) < 0) {
                return;
            }
            output->writtenFrames_ += frames;
            wanted -= std::min(wanted, static_cast<std::size_t>(frames));
        }
    }

    void drain(pa_stream* stream) {
        ending_ = true;
        if (pa_operation* operation = pa_stream_drain(stream, &PulseSoundOutput::onDrained, this)) {
            pa_operation_unref(operation);
        }
    }

    static void onDrained(pa_stream* /*stream*/, int success, void* self) {
        auto* output = static_cast<PulseSoundOutput*>(self);
        if (success != 0) {
            output->drained_ = true;
            output->notify();
        }
    }

    std::unique_ptr<SoundStream> sound_;
    std::function<void()> stateChanged_;
    pa_sample_spec spec_{};
    pa_threaded_mainloop* loop_ = nullptr;
    std::unique_ptr<LoopLock> lock_;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    // What the stream has been given since its start, and whether all of it has been played.
    std::int64_t writtenFrames_ = 0;
    bool ending_ = false;
    bool drained_ = false;
    bool paused_ = false;
    std::atomic<bool> failed_ = false;
    std::atomic<unsigned> generation_ = 0;
    // Under the lock: set on the loop's thread when connecting takes too long.
    bool connectTimedOut_ = false;
    // Lives on the window's thread: the notices are delivered there, and dropped with it.
    QObject notices_;
};

}  // namespace
}  // namespace tovrin::music

extern "C" Q_DECL_EXPORT tovrin::music::SoundOutput* tovrinOpenSoundOutput(
    std::string_view name, std::function<void()> stateChanged) {
    using namespace tovrin::music;
    return new PulseSoundOutput(std::make_unique<SoundStream>(name), std::move(stateChanged));
}

extern "C" Q_DECL_EXPORT void tovrinCheckSoundFile(int fd, std::string_view name) {
    using namespace tovrin;
    // The caller keeps its descriptor; the stream closes its own.
    UniqueFd own(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!own) {
        throw EFOpenError::forFile(name, errno);
    }
    [[maybe_unused]] const music::SoundStream opened(std::move(own), name);
}
