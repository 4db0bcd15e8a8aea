// SPDX-License-Identifier: GPL-2.0-or-later
#include "jpeg_metadata.h"

#include <cstddef>
#include <cstring>
#include <string_view>

namespace tovrin::web {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kFirstRestart = 0xD0;
constexpr unsigned char kLastRestart = 0xD7;
constexpr unsigned char kTemporary = 0x01;
constexpr unsigned char kApp0 = 0xE0;
constexpr unsigned char kApp14 = 0xEE;
constexpr unsigned char kLastApp = 0xEF;
constexpr unsigned char kComment = 0xFE;

// "JFIF\0", its version, density unit and densities; the thumbnail's sizes follow.
constexpr std::size_t kJfifWithoutThumbnail = 12;

// The size is tested first so that memcmp does not read beyond a short segment.
bool startsWith(const unsigned char* body, std::size_t size, std::string_view prefix) {
    return size >= prefix.size() && std::memcmp(body, prefix.data(), prefix.size()) == 0;
}

// No length field follows these markers, so the walk must not try to read one.
bool isStandalone(unsigned char marker) {
    return marker == kTemporary || (marker >= kFirstRestart && marker <= kLastRestart);
}

// The length field counts its own two bytes: a body of 14 is written with length 16, as 00 10. Two
// bytes hold at most 65535, so a body may have up to 65533, which holds for one that was itself
// read from such a field.
void appendSegment(Bytes& out, unsigned char marker, const unsigned char* body, std::size_t size) {
    const std::size_t length = size + 2;
    out.insert(out.end(), {kMarker, marker, static_cast<unsigned char>(length >> 8),
                           static_cast<unsigned char>(length & 0xFF)});
    out.insert(out.end(), body, body + size);
}

// Keeps what decoding reads, as the reader's decoder reads it.
void keepSegment(Bytes& out, unsigned char marker, const unsigned char* body, std::size_t size) {
    if (marker == kComment) {
        return;
    }
    if (marker == kApp0) {
        // The JFIF header tells the decoder the colours are YCbCr; its thumbnail is dropped.
        if (startsWith(body, size, std::string_view("JFIF\0", 5)) &&
            size >= kJfifWithoutThumbnail) {
            // Two zeros replace the thumbnail's width and height, so the rebuilt body is 14 bytes
            // and announces no thumbnail data.
            Bytes header(body, body + kJfifWithoutThumbnail);
            header.insert(header.end(), {0, 0});
            appendSegment(out, marker, header.data(), header.size());
        }
        // Any other APP0 block is dropped, and so is a JFIF header too short to hold its
        // densities.
        return;
    }
    if (marker == kApp14) {
        // Adobe's block says how the colours are transformed.
        if (startsWith(body, size, "Adobe")) {
            appendSegment(out, marker, body, size);
        }
        return;
    }
    // APP14 lies inside this range, so its own test has to come earlier or Adobe's block would be
    // lost.
    if (marker > kApp0 && marker <= kLastApp) {
        return;
    }
    appendSegment(out, marker, body, size);
}

// Copies a scan's entropy-coded data, whose 0xFF bytes are stuffed or restart markers, up to
// the next marker; returns where that marker's 0xFF lies.
std::size_t copyScanData(std::span<const unsigned char> jpeg, std::size_t at, Bytes& out) {
    const std::size_t start = at;
    while (at < jpeg.size()) {
        if (jpeg[at] == kMarker && at + 1 < jpeg.size()) {
            const unsigned char next = jpeg[at + 1];
            // Both pairs belong to the scan and are stepped over whole. Any other byte after 0xFF
            // ends the data, a second 0xFF too, which leaves fill bytes to the caller. A 0xFF that
            // is the file's last byte counts as data.
            if (next == 0x00 || (next >= kFirstRestart && next <= kLastRestart)) {
                at += 2;
                continue;
            }
            break;
        }
        ++at;
    }
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(start),
               jpeg.begin() + static_cast<std::ptrdiff_t>(at));
    return at;
}

}  // namespace

// Walks the file from marker to marker and builds the copy as it goes. Any break in the chain
// gives nothing, even if much was already copied, and only an end-of-image marker gives a result.
// Bytes after that marker are neither read nor kept.
std::optional<Bytes> jpegWithoutMetadata(std::span<const unsigned char> jpeg) {
    if (jpeg.size() < 2 || jpeg[0] != kMarker || jpeg[1] != kStartOfImage) {
        return std::nullopt;
    }
    Bytes out{kMarker, kStartOfImage};
    out.reserve(jpeg.size());
    std::size_t at = 2;
    for (;;) {
        // A marker, after any number of fill bytes.
        if (at >= jpeg.size() || jpeg[at] != kMarker) {
            return std::nullopt;
        }
        // Fill bytes are not written out: each marker goes into the copy with a single 0xFF.
        while (at < jpeg.size() && jpeg[at] == kMarker) {
            ++at;
        }
        if (at >= jpeg.size()) {
            return std::nullopt;
        }
        const unsigned char marker = jpeg[at++];
        if (marker == kEndOfImage) {
            out.insert(out.end(), {kMarker, kEndOfImage});
            return out;
        }
        if (isStandalone(marker)) {
            out.insert(out.end(), {kMarker, marker});
            continue;
        }
        if (marker == 0x00 || marker == kStartOfImage || at + 2 > jpeg.size()) {
            return std::nullopt;
        }
        const std::size_t length = (std::size_t{jpeg[at]} << 8) | jpeg[at + 1];
        // A length below 2 would make the body size wrap round to a huge number. Comparing with
        // the bytes left, not adding to the position, cannot overflow. With the field at 4 and
        // length 16, the body is the 14 bytes from 6 and the next marker is sought at 20.
        if (length < 2 || length > jpeg.size() - at) {
            return std::nullopt;
        }
        keepSegment(out, marker, jpeg.data() + at + 2, length - 2);
        at += length;
        if (marker == kStartOfScan) {
            // Scan data lies outside any segment, so the length just added does not cover it. A
            // file with several scans comes here once for each.
            at = copyScanData(jpeg, at, out);
        }
    }
}

}  // namespace tovrin::web
