// The music device: a decoded sound played through the audio output, with the commands of the
// player strip. Playback runs in the sound server; its end comes back as a signal.
#pragma once

#include <QAudioFormat>
#include <QObject>
#include <QTimer>
#include <memory>
#include <string_view>

#include "decoded_sound.h"

class QAudioSink;

namespace tovrin {

class PcmSource;

class MusicDevice : public QObject {
    Q_OBJECT

public:
    enum class Mode { Closed, Stopped, Playing, Paused };

    explicit MusicDevice(QObject* parent = nullptr);
    ~MusicDevice() override;

    // Decodes the file and takes the default audio output. Fails with EMCIDeviceError (the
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
    qint64 durationUs() const { return sound_.durationUs(); }

signals:
    void modeChanged();
    // Playback ended by itself: the played time reached the duration, or the audio output
    // failed while playing.
    void playbackEnded();

private:
    qint64 playedBytes() const;
    qint64 bytesToUs(qint64 bytes) const;
    qint64 usToBytes(qint64 us) const;
    void startSink();
    void haltSink();
    void checkForEnd();
    bool outputFailed() const;
    void setMode(Mode mode);

    DecodedSound sound_;
    QAudioFormat format_;
    std::unique_ptr<PcmSource> source_;
    std::unique_ptr<QAudioSink> sink_;
    // Where in the sound the running sink started.
    qint64 sinkStartBytes_ = 0;
    // The position while no sink runs.
    qint64 stoppedAtBytes_ = 0;
    QTimer endCheck_;
    Mode mode_ = Mode::Closed;
};

}  // namespace tovrin
