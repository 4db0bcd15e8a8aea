// SPDX-License-Identifier: GPL-2.0-or-later
// The music device: a sound file played through the audio output, with the commands of the
// player strip. Playback runs in the sound server; its end comes back as a signal.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string_view>

#include "sound_output.h"

namespace tovrin::reader {

class MusicDevice : public QObject {
    Q_OBJECT

public:
    enum class Mode { Closed, Stopped, Playing, Paused };

    explicit MusicDevice(QObject* parent = nullptr);
    ~MusicDevice() override;

    // Opens the file and takes the default audio output. Fails with EMCIDeviceError (the
    // decoder's description, or that there is no output device); the device then stays closed.
    void open(std::string_view name);
    void close();

    Mode mode() const { return mode_; }
    bool isOpen() const { return mode_ != Mode::Closed; }

    // Plays from the current position; from the start once an earlier playback reached the end.
    void play();
    // Pauses while playing, resumes while paused.
    void pause();
    void stop();
    // Seeking stops playback.
    void seekToStart();
    void seekToEnd();

    qint64 positionUs() const;
    qint64 durationUs() const;

signals:
    void modeChanged();
    // Playback ended by itself: the played time reached the duration, or the audio output
    // failed while playing.
    void playbackEnded();

private:
    std::int64_t playedFrames() const;
    qint64 framesToUs(std::int64_t frames) const;
    void startOutput();
    void haltOutput();
    void checkForEnd();
    void setMode(Mode mode);

    std::unique_ptr<music::SoundOutput> output_;
    // Where in the sound the running output started.
    std::int64_t startFrame_ = 0;
    // The position while no output runs.
    std::int64_t stoppedAtFrame_ = 0;
    QTimer endCheck_;
    Mode mode_ = Mode::Closed;
};

}  // namespace tovrin::reader
