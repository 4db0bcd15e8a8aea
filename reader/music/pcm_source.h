// The decoded samples as a readable device that the audio output pulls from.
#pragma once

#include <QIODevice>

#include "decoded_sound.h"

namespace tovrin {

class PcmSource : public QIODevice {
    Q_OBJECT

public:
    explicit PcmSource(const DecodedSound& sound, QObject* parent = nullptr);

    qint64 bytePosition() const { return position_; }
    qint64 byteLength() const { return length_; }
    // Moves the read position, kept on a frame boundary.
    void setBytePosition(qint64 position);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    const char* bytes_;
    qint64 length_;
    qint64 frameBytes_;
    qint64 position_ = 0;
};

}  // namespace tovrin
