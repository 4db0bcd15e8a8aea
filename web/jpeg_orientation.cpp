// SPDX-License-Identifier: GPL-2.0-or-later
#include "jpeg_orientation.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tovrin::web {
namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kApp1 = 0xE1;
constexpr char kExifHeader[] = "Exif\0";  // with the string's own NUL, six bytes
constexpr std::size_t kExifHeaderSize = 6;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kIfdEntrySize = 12;

// Reads and writes the TIFF block's numbers in its own byte order.
class TiffBytes {
public:
    TiffBytes(unsigned char* data, std::size_t size, bool bigEndian)
        : data_(data), size_(size), bigEndian_(bigEndian) {}

    // Testing `at` first keeps `size_ - at` from wrapping, and no sum is formed that a huge offset
    // from the file could overflow.
    bool holds(std::size_t at, std::size_t count) const {
        return at <= size_ && count <= size_ - at;
    }
    // Checks no bounds, so callers must ask holds() first; `count` is at most 4, or the high bytes
    // are shifted out.
    std::uint32_t read(std::size_t at, std::size_t count) const {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // Takes the most significant byte first: little-endian 12 01 is read as 01, then 12,
            // giving 0x0112.
            const std::size_t byte = bigEndian_ ? i : count - 1 - i;
            value = (value << 8) | data_[at + byte];
        }
        return value;
    }
    void writeShort(std::size_t at, std::uint16_t value) {
        data_[at + (bigEndian_ ? 1 : 0)] = static_cast<unsigned char>(value & 0xFF);
        data_[at + (bigEndian_ ? 0 : 1)] = static_cast<unsigned char>(value >> 8);
    }

private:
    unsigned char* data_;
    std::size_t size_;
    bool bigEndian_;
};

// The orientation entry of the Exif block's first image, set to upright.
void markUpright(unsigned char* tiff, std::size_t size) {
    if (size < 8) {
        return;
    }
    const bool bigEndian = tiff[0] == 'M' && tiff[1] == 'M';
    if (!bigEndian && !(tiff[0] == 'I' && tiff[1] == 'I')) {
        return;
    }
    TiffBytes bytes(tiff, size, bigEndian);
    // Offsets count from the start of the TIFF block, not of the JPEG.
    const std::size_t ifd = bytes.read(4, 4);
    if (!bytes.holds(ifd, 2)) {
        return;
    }
    const std::size_t entries = bytes.read(ifd, 2);
    for (std::size_t i = 0; i < entries; ++i) {
        // A two-byte count precedes the entries, so with `ifd` 8 they start at 10, 22, 34.
        const std::size_t entry = ifd + 2 + i * kIfdEntrySize;
        if (!bytes.holds(entry, kIfdEntrySize)) {
            return;
        }
        // A single short fits in the entry's four-byte value field, so the value itself lies at
        // offset 8; a longer value would leave an offset there.
        if (bytes.read(entry, 2) == kOrientationTag && bytes.read(entry + 2, 2) == kShortType &&
            bytes.read(entry + 4, 4) == 1) {
            bytes.writeShort(entry + 8, 1);
            return;
        }
    }
}

}  // namespace

void markJpegUpright(std::vector<unsigned char>& jpeg) {
    if (jpeg.size() < 2 || jpeg[0] != kMarker || jpeg[1] != kStartOfImage) {
        return;
    }
    // The segments before the image data, each a marker and a big-endian length that counts
    // itself.
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == kMarker && jpeg[at + 1] != kStartOfScan) {
        const std::size_t length = (std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
        // A length under 2 would wrap `bodySize`, and one past the end would let the body be read
        // and written outside the vector.
        if (length < 2 || length > jpeg.size() - at - 2) {
            return;
        }
        unsigned char* body = jpeg.data() + at + 4;
        const std::size_t bodySize = length - 2;
        // APP1 also carries other data, such as XMP, so the header decides; such a segment is
        // stepped over.
        if (jpeg[at + 1] == kApp1 && bodySize > kExifHeaderSize &&
            std::memcmp(body, kExifHeader, kExifHeaderSize) == 0) {
            markUpright(body + kExifHeaderSize, bodySize - kExifHeaderSize);
            return;
        }
        // The length leaves out the two marker bytes: a segment at 2 with length 16 puts the next
        // at 20.
        at += 2 + length;
    }
}

}  // namespace tovrin::web
