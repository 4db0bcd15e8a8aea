#include "pcm_source.h"

#include <cstdint>

namespace tovrin {

PcmSource::PcmSource(SoundStream& stream, QObject* parent)
    : QIODevice(parent),
      stream_(stream),
      frameBytes_(qint64(stream.channels()) * qint64(sizeof(std::int16_t))) {}

qint64 PcmSource::readData(char* data, qint64 maxSize) {
    // The output asks for whole frames; a smaller request gets none.
    const std::int64_t frames =
        stream_.read(reinterpret_cast<std::int16_t*>(data), maxSize / frameBytes_);
    return frames * frameBytes_;
}

qint64 PcmSource::writeData(const char* /*data*/, qint64 /*maxSize*/) {
    return -1;
}

}  // namespace tovrin
