// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_extent.h"

#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace tovrin::picture {
namespace {

constexpr int kNone = -1;

// Reads a file forward in pieces, and says where its next data lies past a hole.
class ForwardReader {
public:
    ForwardReader(int fd, std::size_t size) : fd_(fd), size_(size) {}

    std::size_t position() const { return position_; }
    bool atEnd() const { return position_ >= size_; }
    void seek(std::size_t position) { position_ = std::min(position, size_); }

    // The byte at the position, moving past it; kNone at the end or on a failed read.
    int next() {
        if (position_ < start_ || position_ >= start_ + filled_) {
            if (!fill()) {
                return kNone;
            }
        }
        return piece_[position_++ - start_];
    }

    // Moves to the next byte that is not in a hole: a hole reads as zeros, which hold no marker.
    void skipHole() {
        const off_t data = ::lseek(fd_, static_cast<off_t>(position_), SEEK_DATA);
        if (data > static_cast<off_t>(position_)) {
            seek(static_cast<std::size_t>(data));
        } else if (data < 0 && errno == ENXIO) {
            seek(size_);
        }
    }

    bool failed() const { return failed_; }

private:
    bool fill() {
        if (atEnd()) {
            return false;
        }
        while (true) {
            const ssize_t got =
                ::pread(fd_, piece_.data(), std::min(piece_.size(), size_ - position_),
                        static_cast<off_t>(position_));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                failed_ = got < 0;
                return false;
            }
            start_ = position_;
            filled_ = static_cast<std::size_t>(got);
            return true;
        }
    }

    int fd_;
    std::size_t size_;
    std::size_t position_ = 0;
    std::array<unsigned char, 64 * 1024> piece_{};
    std::size_t start_ = 0;
    std::size_t filled_ = 0;
    bool failed_ = false;
};

constexpr int kMarker = 0xFF;
constexpr int kStartOfImage = 0xD8;
constexpr int kEndOfImage = 0xD9;
constexpr int kStartOfScan = 0xDA;

bool standsAlone(int marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The marker after fill bytes, the first 0xFF already read.
int markerAfterFill(ForwardReader& reader) {
    int marker = reader.next();
    while (marker == kMarker) {
        marker = reader.next();
    }
    return marker;
}

// Past the entropy-coded data of a scan, to the marker that ends it: 0xFF 0x00 is a byte of
// data, and a restart marker belongs to the scan.
int skipScan(ForwardReader& reader) {
    while (true) {
        if (reader.position() % 4096 == 0) {
            reader.skipHole();
        }
        const int byte = reader.next();
        if (byte == kNone) {
            return kNone;
        }
        if (byte != kMarker) {
            continue;
        }
        const int marker = markerAfterFill(reader);
        if (marker == kNone || (marker != 0x00 && !standsAlone(marker))) {
            return marker;
        }
    }
}

std::size_t jpegExtent(int fd, std::size_t size) {
    ForwardReader reader(fd, size);
    if (reader.next() != kMarker || reader.next() != kStartOfImage) {
        return size;
    }
    int marker = kNone;
    while (true) {
        if (marker == kNone) {
            // Not a marker where one must be: the decoder says what is wrong.
            if (reader.next() != kMarker) {
                return size;
            }
            marker = markerAfterFill(reader);
            if (marker == kNone) {
                return size;
            }
        }
        if (marker == kEndOfImage) {
            return reader.failed() ? size : reader.position();
        }
        if (standsAlone(marker)) {
            marker = kNone;
            continue;
        }
        const int high = reader.next();
        const int low = reader.next();
        if (high == kNone || low == kNone) {
            return size;
        }
        const auto length = static_cast<std::size_t>((high << 8) | low);
        if (length < 2) {
            return size;
        }
        reader.seek(reader.position() + length - 2);
        if (marker == kStartOfScan) {
            marker = skipScan(reader);
            if (marker == kNone) {
                return size;
            }
        } else {
            marker = kNone;
        }
    }
}

}  // namespace

std::size_t pictureExtent(int fd, std::size_t size, PictureType type) {
    return type == PictureType::Jpeg ? jpegExtent(fd, size) : size;
}

}  // namespace tovrin::picture
