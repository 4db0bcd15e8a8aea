// SPDX-License-Identifier: GPL-2.0-or-later
#include "music_device.h"

#include <algorithm>

#include "music_output_module.h"

namespace tovrin::reader {
namespace {

// How often the played time is compared with the duration while the music plays.
constexpr int kEndCheckMs = 100;

}  // namespace

// The timer is only set up here. It runs while the mode is Playing, and pausing, halting or
// closing stops it.
MusicDevice::MusicDevice(QObject* parent) : QObject(parent) {
    endCheck_.setInterval(kEndCheckMs);
    connect(&endCheck_, &QTimer::timeout, this, &MusicDevice::checkForEnd);
}

MusicDevice::~MusicDevice() {
    close();
}

void MusicDevice::open(std::string_view name) {
    // Closing first means that if opening throws, the device is left in the Closed mode with no
    // output.
    close();
    // The output gets its own way to call checkForEnd(), besides the timer.
    output_ = music::openSoundOutput(name, [this] { checkForEnd(); });
    startFrame_ = stoppedAtFrame_ = 0;
    setMode(Mode::Stopped);
}

void MusicDevice::close() {
    if (mode_ == Mode::Closed) {
        return;
    }
    endCheck_.stop();
    output_.reset();
    setMode(Mode::Closed);
}

void MusicDevice::play() {
    switch (mode_) {
        case Mode::Closed:
        case Mode::Playing:
            return;
        case Mode::Paused:
            output_->resume();
            endCheck_.start();
            setMode(Mode::Playing);
            return;
        case Mode::Stopped:
            // At the end of the music, as after seekToEnd(), play starts again from the first
            // frame.
            if (stoppedAtFrame_ >= output_->frames()) {
                stoppedAtFrame_ = 0;
            }
            startOutput();
            setMode(Mode::Playing);
            return;
    }
}

void MusicDevice::pause() {
    if (mode_ == Mode::Playing) {
        output_->suspend();
        endCheck_.stop();
        setMode(Mode::Paused);
    } else if (mode_ == Mode::Paused) {
        play();
    }
}

void MusicDevice::stop() {
    if (mode_ == Mode::Playing || mode_ == Mode::Paused) {
        haltOutput();
        setMode(Mode::Stopped);
    }
}

void MusicDevice::seekToStart() {
    if (!isOpen()) {
        return;
    }
    haltOutput();
    // This must follow haltOutput(), which stores the position reached in the same field.
    stoppedAtFrame_ = 0;
    setMode(Mode::Stopped);
}

void MusicDevice::seekToEnd() {
    if (!isOpen()) {
        return;
    }
    haltOutput();
    stoppedAtFrame_ = output_->frames();
    setMode(Mode::Stopped);
}

qint64 MusicDevice::positionUs() const {
    return isOpen() ? framesToUs(playedFrames()) : 0;
}

qint64 MusicDevice::durationUs() const {
    return isOpen() ? framesToUs(output_->frames()) : 0;
}

qint64 MusicDevice::framesToUs(std::int64_t frames) const {
    // Multiplying first keeps the fraction of a second: 22050 frames at 44100 Hz give 500000,
    // where dividing first would give 0.
    return frames * 1'000'000 / output_->sampleRate();
}

std::int64_t MusicDevice::playedFrames() const {
    if (mode_ != Mode::Playing && mode_ != Mode::Paused) {
        return stoppedAtFrame_;
    }
    // The processed time counts from the last start, so startFrame_ is added. With a start at
    // frame 44100 and 2000000 us processed at 44100 Hz, the position is 44100 + 88200 = 132300.
    const std::int64_t processed = output_->processedUs() * output_->sampleRate() / 1'000'000;
    return std::min(startFrame_ + processed, output_->frames());
}

void MusicDevice::startOutput() {
    startFrame_ = stoppedAtFrame_;
    output_->start(startFrame_);
    endCheck_.start();
}

void MusicDevice::haltOutput() {
    if (mode_ == Mode::Playing || mode_ == Mode::Paused) {
        // Read before the output stops and while the mode is still Playing or Paused; in other
        // modes playedFrames() returns the old stored value. Callers therefore change the mode
        // afterwards.
        stoppedAtFrame_ = playedFrames();
        endCheck_.stop();
        output_->stop();
    }
}

void MusicDevice::checkForEnd() {
    // A check that arrives after a pause or stop is ignored, so the end is reported once per
    // playback.
    if (mode_ != Mode::Playing) {
        return;
    }
    if (playedFrames() >= output_->frames()) {
        haltOutput();
        stoppedAtFrame_ = output_->frames();
    } else if (output_->failed()) {
        // The output gave up (its sound server went away): playback ends where it stands, and
        // the device no longer claims to play.
        haltOutput();
    } else {
        return;
    }
    // The mode changes before the signal, so its receivers already see a stopped device. stop()
    // and the seeks do not emit playbackEnded.
    setMode(Mode::Stopped);
    emit playbackEnded();
}

void MusicDevice::setMode(Mode mode) {
    if (mode_ != mode) {
        mode_ = mode;
        emit modeChanged();
    }
}

}  // namespace tovrin::reader
