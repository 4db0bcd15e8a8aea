// The music output module: a sound stream played through Qt's audio output.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <memory>
#include <utility>

#include "failures.h"
#include "pcm_source.h"
#include "sound_output.h"
#include "sound_stream.h"

namespace tovrin {
namespace {

// Audio buffered ahead of the sound server: long enough to keep wake-ups rare.
constexpr qint64 kBufferUs = 250'000;

// `start()` positions the source and hands it to the sink, which then pulls frames from it. The
// processed time counts from that start, so the caller has to add the start frame itself.
class SinkSoundOutput final : public SoundOutput {
public:
    SinkSoundOutput(std::unique_ptr<SoundStream> sound, const QAudioDevice& device,
                    const QAudioFormat& format, std::function<void()> stateChanged)
        : sound_(std::move(sound)), source_(*sound_), sink_(device, format) {
        source_.open(QIODevice::ReadOnly);
        // The size has to be set before the sink starts. At 44100 Hz in 16-bit stereo, 250 ms are
        // 11025 frames of 4 bytes, or 44100 bytes.
        sink_.setBufferSize(static_cast<qsizetype>(format.bytesForDuration(kBufferUs)));
        // The callback takes no arguments, so the new state is dropped; whoever is told can ask
        // `failed()`.
        QObject::connect(&sink_, &QAudioSink::stateChanged, std::move(stateChanged));
    }

    ~SinkSoundOutput() override {
        // Closing needs no notice.
        sink_.disconnect();
        sink_.stop();
    }

    int sampleRate() const override { return sound_->sampleRate(); }
    std::int64_t frames() const override { return sound_->frames(); }

    void start(std::int64_t frame) override {
        source_.seek(frame);
        sink_.start(&source_);
    }
    void suspend() override { sink_.suspend(); }
    void resume() override { sink_.resume(); }
    void stop() override {
        // Drops the state change that this stop causes; the block ends with the function.
        const QSignalBlocker quiet(&sink_);
        sink_.stop();
    }

    std::int64_t processedUs() const override { return sink_.processedUSecs(); }
    bool failed() const override {
        // Both tests are needed: a sink not yet started is stopped without an error, and an
        // underrun sets an error without stopping it.
        return sink_.state() == QAudio::StoppedState && sink_.error() != QAudio::NoError;
    }

private:
    // The order of the members matters: the source refers to the sound and the sink reads the
    // source, so they must be destroyed in reverse.
    std::unique_ptr<SoundStream> sound_;
    PcmSource source_;
    QAudioSink sink_;
};

}  // namespace
}  // namespace tovrin

// Returns an object that the caller owns. C linkage keeps the name plain, so that it can be looked
// up in the loaded module.
extern "C" Q_DECL_EXPORT tovrin::SoundOutput* tovrinOpenSoundOutput(
    std::string_view name, std::function<void()> stateChanged) {
    using namespace tovrin;
    auto sound = std::make_unique<SoundStream>(name);
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) {
        throw EMCIDeviceError("No audio output device is available");
    }
    QAudioFormat format;
    format.setSampleRate(sound->sampleRate());
    format.setChannelCount(sound->channels());
    format.setSampleFormat(QAudioFormat::Int16);
    if (!output.isFormatSupported(format)) {
        throw EMCIDeviceError("The audio output device cannot play this sound format");
    }
    return new SinkSoundOutput(std::move(sound), output, format, std::move(stateChanged));
}
