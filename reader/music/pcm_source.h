// A sound stream as a readable device that the audio output pulls from: each pull decodes only
// what it takes.
#pragma once

#include <QIODevice>

#include "sound_stream.h"

namespace tovrin {

class PcmSource : public QIODevice {
    Q_OBJECT

public:
    explicit PcmSource(SoundStream& stream, QObject* parent = nullptr);

    // Moves the read position to the frame.
    void seek(std::int64_t frame) { stream_.seek(frame); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    SoundStream& stream_;
    qint64 frameBytes_;
};

}  // namespace tovrin
