#include "pcm_source.h"

#include <algorithm>
#include <cstring>

namespace tovrin {

PcmSource::PcmSource(const DecodedSound& sound, QObject* parent)
    : QIODevice(parent),
      bytes_(reinterpret_cast<const char*>(sound.samples.data())),
      length_(qint64(sound.samples.size() * sizeof(std::int16_t))),
      frameBytes_(qint64(sound.channels) * qint64(sizeof(std::int16_t))) {}

void PcmSource::setBytePosition(qint64 position) {
    position = std::clamp<qint64>(position, 0, length_);
    position_ = position - position % frameBytes_;
}

qint64 PcmSource::bytesAvailable() const {
    return length_ - position_ + QIODevice::bytesAvailable();
}

qint64 PcmSource::readData(char* data, qint64 maxSize) {
    const qint64 count = std::min(maxSize, length_ - position_);
    if (count <= 0) {
        return 0;
    }
    std::memcpy(data, bytes_ + position_, static_cast<std::size_t>(count));
    position_ += count;
    return count;
}

qint64 PcmSource::writeData(const char* /*data*/, qint64 /*maxSize*/) {
    return -1;
}

}  // namespace tovrin
