#include "music_device.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

#include "failures.h"
#include "pcm_source.h"

namespace tovrin {
namespace {

// How often the played time is compared with the duration while the music plays.
constexpr int kEndCheckMs = 100;
// Audio buffered ahead of the sound server: long enough to keep wake-ups rare.
constexpr qint64 kBufferUs = 250'000;

}  // namespace

MusicDevice::MusicDevice(QObject* parent) : QObject(parent) {
    endCheck_.setInterval(kEndCheckMs);
    connect(&endCheck_, &QTimer::timeout, this, &MusicDevice::checkForEnd);
}

MusicDevice::~MusicDevice() {
    close();
}

void MusicDevice::open(std::string_view name) {
    close();
    DecodedSound sound = decodeSound(name);
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) {
        throw EMCIDeviceError("No audio output device is available");
    }
    QAudioFormat format;
    format.setSampleRate(sound.sampleRate);
    format.setChannelCount(sound.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!output.isFormatSupported(format)) {
        throw EMCIDeviceError("The audio output device cannot play this sound format");
    }
    sound_ = std::move(sound);
    format_ = format;
    source_ = std::make_unique<PcmSource>(sound_);
    source_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(output, format_);
    sink_->setBufferSize(static_cast<qsizetype>(usToBytes(kBufferUs)));
    connect(sink_.get(), &QAudioSink::stateChanged, this, &MusicDevice::checkForEnd);
    sinkStartBytes_ = stoppedAtBytes_ = 0;
    setMode(Mode::Stopped);
}

void MusicDevice::close() {
    if (mode_ == Mode::Closed) {
        return;
    }
    endCheck_.stop();
    if (sink_) {
        sink_->disconnect(this);
        sink_->stop();
    }
    sink_.reset();
    source_.reset();
    sound_ = DecodedSound();
    setMode(Mode::Closed);
}

void MusicDevice::play() {
    switch (mode_) {
        case Mode::Closed:
        case Mode::Playing:
            return;
        case Mode::Paused:
            sink_->resume();
            endCheck_.start();
            setMode(Mode::Playing);
            return;
        case Mode::Stopped:
            if (stoppedAtBytes_ >= source_->byteLength()) {
                stoppedAtBytes_ = 0;
            }
            startSink();
            setMode(Mode::Playing);
            return;
    }
}

void MusicDevice::pause() {
    if (mode_ == Mode::Playing) {
        sink_->suspend();
        endCheck_.stop();
        setMode(Mode::Paused);
    } else if (mode_ == Mode::Paused) {
        play();
    }
}

void MusicDevice::stop() {
    if (mode_ == Mode::Playing || mode_ == Mode::Paused) {
        haltSink();
        setMode(Mode::Stopped);
    }
}

void MusicDevice::seekToStart() {
    if (!isOpen()) {
        return;
    }
    haltSink();
    stoppedAtBytes_ = 0;
    setMode(Mode::Stopped);
}

void MusicDevice::seekToEnd() {
    if (!isOpen()) {
        return;
    }
    haltSink();
    stoppedAtBytes_ = source_->byteLength();
    setMode(Mode::Stopped);
}

qint64 MusicDevice::positionUs() const {
    return isOpen() ? bytesToUs(playedBytes()) : 0;
}

qint64 MusicDevice::bytesToUs(qint64 bytes) const {
    return bytes / format_.bytesPerFrame() * 1'000'000 / format_.sampleRate();
}

qint64 MusicDevice::usToBytes(qint64 us) const {
    return us * format_.sampleRate() / 1'000'000 * format_.bytesPerFrame();
}

qint64 MusicDevice::playedBytes() const {
    if (mode_ != Mode::Playing && mode_ != Mode::Paused) {
        return stoppedAtBytes_;
    }
    const qint64 processed = usToBytes(sink_->processedUSecs());
    return std::min(sinkStartBytes_ + processed, source_->byteLength());
}

void MusicDevice::startSink() {
    sinkStartBytes_ = stoppedAtBytes_;
    source_->setBytePosition(sinkStartBytes_);
    sink_->start(source_.get());
    endCheck_.start();
}

void MusicDevice::haltSink() {
    if (mode_ == Mode::Playing || mode_ == Mode::Paused) {
        stoppedAtBytes_ = playedBytes();
        endCheck_.stop();
        // Our own stop needs no notice.
        const QSignalBlocker quiet(sink_.get());
        sink_->stop();
    }
}

bool MusicDevice::outputFailed() const {
    return sink_->state() == QAudio::StoppedState && sink_->error() != QAudio::NoError;
}

void MusicDevice::checkForEnd() {
    if (mode_ != Mode::Playing) {
        return;
    }
    if (playedBytes() >= source_->byteLength()) {
        haltSink();
        stoppedAtBytes_ = source_->byteLength();
    } else if (outputFailed()) {
        // The output gave up (its sound server went away): playback ends where it stands, and
        // the device no longer claims to play.
        haltSink();
    } else {
        return;
    }
    setMode(Mode::Stopped);
    emit playbackEnded();
}

void MusicDevice::setMode(Mode mode) {
    if (mode_ != mode) {
        mode_ = mode;
        emit modeChanged();
    }
}

}  // namespace tovrin
