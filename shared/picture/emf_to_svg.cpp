// SPDX-License-Identifier: GPL-2.0-or-later
// Enhanced metafiles through libemf2svg, after a walk over the records that keeps the library
// inside the file.
#include <emf2svg.h>
#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "failures.h"
#include "metafile_svg.h"

namespace tovrin::picture {
namespace {

constexpr std::uint32_t kEmrHeader = 1;
constexpr std::uint32_t kEmrEof = 14;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::size_t kHeaderSize = 88;
constexpr std::size_t kRecordHead = 8;

// The frame is given in hundredths of a millimetre; screen pixels are 96 to the inch.
int framePixels(std::int64_t hundredthsOfMm) {
    constexpr std::int64_t kPerInch = 2540, kPixelsPerInch = 96;
    return static_cast<int>((hundredthsOfMm * kPixelsPerInch + kPerInch / 2) / kPerInch);
}

// The header's description, UTF-16 characters at an offset, lies within the header record. The
// converter reads it from every file, trusting its offset and length.
bool descriptionWithin(Bytes header) {
    constexpr std::size_t kCount = 60, kOffset = 64;
    const std::uint64_t count = le32(header, kCount), offset = le32(header, kOffset);
    if (count == 0 && offset == 0) {
        return true;
    }
    return count != 0 && offset >= kHeaderSize && offset + 2 * count <= header.size();
}

// The length of the records up to and including the end record.
std::size_t recordsLength(Bytes bytes) {
    std::size_t at = 0;
    while (bytes.size() - at >= kRecordHead) {
        const std::uint32_t type = le32(bytes, at), size = le32(bytes, at + 4);
        if (size < kRecordHead || size % 4 != 0 || size > bytes.size() - at ||
            (at == 0 ? size < kHeaderSize || !descriptionWithin(bytes.subspan(0, size))
                     : type == kEmrHeader)) {
            metafileNotValid();
        }
        at += size;
        if (type == kEmrEof) {
            return at;
        }
    }
    metafileNotValid();
}

}  // namespace

void prepareEnhancedMetafileText() {
    // The C library loads a conversion's module at its first use and unloads it only once it
    // is no longer used: these stay open for the process.
    for (const char* from : {"UTF-16LE", "UTF-32LE"}) {
        static_cast<void>(iconv_open("UTF-8", from));
    }
}

bool isEnhancedMetafile(Bytes bytes) {
    return bytes.size() >= 4 && le32(bytes, 0) == kEmrHeader;
}

MetafileSvg enhancedMetafileToSvg(Bytes bytes) {
    if (bytes.size() < kHeaderSize) {
        throw EReadError();
    }
    if (le32(bytes, 0) != kEmrHeader || le32(bytes, 40) != kEmfSignature) {
        metafileNotValid();
    }
    const std::size_t length = recordsLength(bytes);
    const PixelSize size{framePixels(std::int64_t{le32s(bytes, 32)} - le32s(bytes, 24)),
                         framePixels(std::int64_t{le32s(bytes, 36)} - le32s(bytes, 28))};
    if (size.width <= 0 || size.height <= 0 || size.width > kMaxPictureSide ||
        size.height > kMaxPictureSide) {
        metafileNotValid();
    }

    // The converter takes writable bytes.
    std::vector<char> records(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    generatorOptions options{};
    options.svgDelimiter = true;
    char* out = nullptr;
    std::size_t outLength = 0;
    const int converted = emf2svg(records.data(), records.size(), &out, &outLength, &options);
    const std::unique_ptr<char, decltype(&std::free)> owned(out, &std::free);
    if (converted != 1 || out == nullptr) {
        metafileNotValid();
    }
    return {std::string(out, outLength), size};
}

}  // namespace tovrin::picture
