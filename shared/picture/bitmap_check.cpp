// SPDX-License-Identifier: GPL-2.0-or-later
#include "bitmap_check.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "failures.h"
#include "picture_texts.h"

namespace tovrin::picture {
namespace {

// Checks Windows bitmap and icon files from their headers alone, without decoding a pixel, and
// returns the size of the picture to show. Each check makes sure the bytes are there before it
// reads fields from them, then tests the fields, then works out how much data they call for. A
// file that is too short raises EReadError and a bad field raises EInvalidGraphic. Icons go
// through a directory, and the images listed there are measured one by one.
constexpr std::size_t kFileHeader = 14;
// The info header sizes Qt's reader takes: OS/2 1.x, Windows 3, OS/2 2.x, Windows 4 and 5.
constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeaders[] = {kCoreHeader, 40, 64, 108, 124};

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// The checks call these three helpers without returning afterwards: since they never come back,
// the code below a failed check may rely on what it tested.
[[noreturn]] void bitmapNotValid() {
    throw EInvalidGraphic(std::string(texts::kBitmapNotValid));
}

[[noreturn]] void iconNotValid() {
    throw EInvalidGraphic(std::string(texts::kIconNotValid));
}

[[noreturn]] void tooShort() {
    throw EReadError();
}

bool knownInfoHeader(std::uint32_t size) {
    for (const std::uint32_t known : kInfoHeaders) {
        if (size == known) {
            return true;
        }
    }
    return false;
}

// Sides come in as 64-bit values, so an unsigned 32-bit field above 2^31 stays positive and is
// refused as too large instead of turning negative.
bool withinLimit(std::int64_t side) {
    return side > 0 && side <= kMaxPictureSide;
}

// The size of an icon's image from its own header: a PNG, or a bitmap of double height whose
// lower half is the transparency mask.
PixelSize iconImageSize(Bytes image) {
    static constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (image.size() >= sizeof kPngSignature &&
        std::equal(std::begin(kPngSignature), std::end(kPngSignature), image.begin())) {
        // A PNG's width and height follow its 8-byte signature and the 8 bytes of the first
        // chunk's length and type, so they fill bytes 16 to 23.
        if (image.size() < 24) {
            iconNotValid();
        }
        const std::int64_t width = be32(image, 16), height = be32(image, 20);
        if (!withinLimit(width) || !withinLimit(height) || !decodesWithinBudget(width, height)) {
            iconNotValid();
        }
        return {static_cast<int>(width), static_cast<int>(height)};
    }
    // An icon's bitmap has no file header, so each field lies 14 bytes earlier than in
    // checkBitmap: the width is at 4, not 18.
    if (image.size() < 40 || le32(image, 0) < 40) {
        iconNotValid();
    }
    // A 32 by 32 icon stores a height of 64, halved here. A negative height fails the limit below,
    // so top-down images are refused in icons.
    const std::int64_t width = le32s(image, 4), height = le32s(image, 8) / 2;
    if (!withinLimit(width) || !withinLimit(height) || !decodesWithinBudget(width, height) ||
        le16(image, 12) != 1) {
        iconNotValid();
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

PixelSize checkBitmap(Bytes bytes) {
    // The four extra bytes are the info header's size, read next to learn how long the rest must
    // be.
    if (bytes.size() < kFileHeader + 4) {
        tooShort();
    }
    if (bytes[0] != 'B' || bytes[1] != 'M') {
        bitmapNotValid();
    }
    const std::uint32_t infoSize = le32(bytes, 14);
    if (!knownInfoHeader(infoSize)) {
        bitmapNotValid();
    }
    // This must come before the fields are read: the furthest, `colours`, ends at byte 50, and a
    // 40-byte info header guarantees 54.
    if (bytes.size() < kFileHeader + infoSize) {
        tooShort();
    }

    const bool core = infoSize == kCoreHeader;
    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, bits = 0, compression = kRgb, imageSize = 0, colours = 0;
    // The OS/2 1.x header has 16-bit unsigned sides and no compression or colour count, so those
    // keep their defaults: uncompressed, with a full palette.
    if (core) {
        width = le16(bytes, 18);
        height = le16(bytes, 20);
        planes = le16(bytes, 22);
        bits = le16(bytes, 24);
    } else {
        width = le32s(bytes, 18);
        height = le32s(bytes, 22);
        planes = le16(bytes, 26);
        bits = le16(bytes, 28);
        compression = le32(bytes, 30);
        imageSize = le32(bytes, 34);
        colours = le32(bytes, 46);
    }
    const bool topDown = height < 0;
    // A negative height means the rows are stored from the top down. Negating in 64 bits is
    // defined even for -2147483648, which then fails the limit.
    const std::int64_t rows = topDown ? -height : height;
    if (!withinLimit(width) || !withinLimit(rows) || !decodesWithinBudget(width, rows) ||
        planes != 1) {
        bitmapNotValid();
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        bitmapNotValid();
    }
    const bool rle = compression == kRle8 || compression == kRle4;
    // Each compression goes with its own depths: RLE8 with 8 bits, RLE4 with 4, bit fields with 16
    // or 32. Any other value is refused, as is run-length data stored top-down.
    const bool fits = compression == kRgb || (compression == kRle8 && bits == 8) ||
                      (compression == kRle4 && bits == 4) ||
                      (compression == kBitFields && (bits == 16 || bits == 32));
    if (!fits || (rle && topDown) || colours > 256) {
        bitmapNotValid();
    }

    // Colour masks follow a Windows 3 header; a palette follows the header for up to 8 bits.
    const std::uint64_t masks = compression == kBitFields && infoSize == 40 ? 12 : 0;
    // A count of 0 stands for the full palette. An 8-bit Windows 3 bitmap then has 256 entries of
    // 4 bytes, and its headers end at 14 + 40 + 1024 = 1078; OS/2 1.x entries take 3 bytes.
    const std::uint64_t paletteEntries = bits <= 8 ? (colours != 0 ? colours : 1u << bits) : 0;
    const std::uint64_t headersEnd =
        kFileHeader + infoSize + masks + paletteEntries * (core ? 3 : 4);
    if (bytes.size() < headersEnd) {
        tooShort();
    }
    const std::uint32_t pixelOffset = le32(bytes, 10);
    if (pixelOffset != 0 && pixelOffset < kFileHeader + infoSize) {
        bitmapNotValid();
    }
    // An offset of 0 is accepted and taken to mean that the pixels start right after the palette.
    const std::uint64_t pixelsStart = pixelOffset != 0 ? pixelOffset : headersEnd;
    // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, which round up to
    // 16 bytes.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    // The length of run-length data cannot be worked out from the sides, so the header's own
    // figure is used.
    const std::uint64_t pixelBytes = rle ? imageSize : rowBytes * static_cast<std::uint64_t>(rows);
    if (bytes.size() < pixelsStart + pixelBytes) {
        tooShort();
    }
    return {static_cast<int>(width), static_cast<int>(rows)};
}

IconChoice checkIcon(Bytes bytes) {
    constexpr std::size_t kDirectory = 6, kEntry = 16;
    constexpr std::uint16_t kIconKind = 1;
    if (bytes.size() < kDirectory) {
        tooShort();
    }
    const std::uint16_t count = le16(bytes, 4);
    if (le16(bytes, 0) != 0 || le16(bytes, 2) != kIconKind || count == 0) {
        iconNotValid();
    }
    // The whole directory is checked at once, so the loop can read any entry without testing its
    // bounds again.
    const std::size_t entriesEnd = kDirectory + kEntry * count;
    if (bytes.size() < entriesEnd) {
        tooShort();
    }
    // An area of -1 lets the first image win whatever its size, and as `count` is not 0, the index
    // returned is always a real one.
    IconChoice choice{-1, {}};
    std::int64_t largestArea = -1;
    for (int index = 0; index < count; ++index) {
        const std::size_t entry = kDirectory + kEntry * static_cast<std::size_t>(index);
        // Held in 64 bits, so that the sum of two 32-bit fields below cannot wrap round to a small
        // number.
        const std::uint64_t length = le32(bytes, entry + 8), offset = le32(bytes, entry + 12);
        if (offset < entriesEnd) {
            iconNotValid();
        }
        if (bytes.size() < offset + length) {
            tooShort();
        }
        // The size comes from the image's own header, not from its directory entry. Every image is
        // measured, so one bad image fails the whole icon, even if a larger one is good.
        const PixelSize size = iconImageSize(bytes.subspan(offset, length));
        const std::int64_t area = std::int64_t{size.width} * size.height;
        // Among images of equal area the first listed is kept.
        if (area > largestArea) {
            largestArea = area;
            choice = {index, size};
        }
    }
    return choice;
}

}  // namespace tovrin::picture
