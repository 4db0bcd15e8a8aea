// SPDX-License-Identifier: GPL-2.0-or-later
// Windows metafiles through libwmf's SVG device, after a walk over the records that keeps the
// library inside the file and within the memory a picture may take.
#include <libwmf/api.h>
#include <libwmf/font.h>
#include <libwmf/ipa.h>
#include <libwmf/svg.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "cp1251.h"
#include "failures.h"
#include "metafile_svg.h"
#include "wmf_fonts.h"

namespace tovrin::picture {
namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHeader = 22;
constexpr std::size_t kMetaHeader = 18;
constexpr std::size_t kRecordHead = 6;
constexpr double kScreenPixelsPerInch = 96;
// libwmf's device units are points.
constexpr double kPointsPerInch = 72;

struct Layout {
    bool placeable = false;
    // The placeable header's picture frame, in points.
    double widthPoints = 0;
    double heightPoints = 0;
};

// Where the device-independent bitmap starts in a record that carries one, counted from the
// record's start; 0 for a record that carries none.
std::size_t bitmapOffset(std::uint16_t function, std::uint64_t words) {
    switch (function) {
        case 0x0940:  // DIBBITBLT, when longer than its form without a bitmap
            return words > 3 + 9 ? 22 : 0;
        case 0x0B41:  // DIBSTRETCHBLT, likewise
            return words > 3 + 11 ? 26 : 0;
        case 0x0F43:  // STRETCHDIB
            return 28;
        case 0x0D33:  // SETDIBTODEV
            return 24;
        case 0x0142:  // DIBCREATEPATTERNBRUSH
            return 10;
        default:
            return 0;
    }
}

// libwmf makes an image of a bitmap's full size, whatever pixels the record holds: a bitmap that
// would not decode within the memory budget is refused, as a picture of that size would be.
void checkBitmap(Bytes record, std::size_t offset) {
    if (offset == 0 || record.size() < offset + 12) {
        return;
    }
    const std::uint32_t header = le32(record, offset);
    std::int64_t width = 0, height = 0;
    if (header == 12) {
        width = le16(record, offset + 4);
        height = le16(record, offset + 6);
    } else if (header >= 40 && record.size() >= offset + 16) {
        width = le32s(record, offset + 4);
        height = le32s(record, offset + 8);
    } else {
        return;
    }
    if (!decodesWithinBudget(std::abs(width), std::abs(height))) {
        metafileNotValid();
    }
}

Layout checkLayout(Bytes bytes) {
    Layout layout;
    std::size_t at = 0;
    if (bytes.size() >= 4 && le32(bytes, 0) == kPlaceableKey) {
        if (bytes.size() < kPlaceableHeader) {
            throw EReadError();
        }
        const int width = le16s(bytes, 10) - le16s(bytes, 6);
        const int height = le16s(bytes, 12) - le16s(bytes, 8);
        const std::uint16_t unitsPerInch = le16(bytes, 14);
        if (unitsPerInch == 0 || width == 0 || height == 0) {
            metafileNotValid();
        }
        layout = {true, std::abs(width) * kPointsPerInch / unitsPerInch,
                  std::abs(height) * kPointsPerInch / unitsPerInch};
        at = kPlaceableHeader;
    }
    if (bytes.size() - at < kMetaHeader) {
        throw EReadError();
    }
    const std::uint16_t kind = le16(bytes, at), headerWords = le16(bytes, at + 2),
                        version = le16(bytes, at + 4);
    // libwmf sets aside room for the largest record the header claims, so a claim longer than
    // the file itself is refused before it can ask for gigabytes.
    const std::uint32_t largestRecordWords = le32(bytes, at + 12);
    if ((kind != 1 && kind != 2) || headerWords != kMetaHeader / 2 ||
        (version != 0x100 && version != 0x300) || largestRecordWords > (bytes.size() - at) / 2) {
        metafileNotValid();
    }
    at += kMetaHeader;
    // Record sizes count 16-bit words; the end record is three words with function 0.
    while (bytes.size() - at >= kRecordHead) {
        const std::uint64_t words = le32(bytes, at);
        const std::uint16_t function = le16(bytes, at + 4);
        if (words < 3 || words > (bytes.size() - at) / 2) {
            metafileNotValid();
        }
        checkBitmap(bytes.subspan(at, static_cast<std::size_t>(words * 2)),
                    bitmapOffset(function, words));
        at += static_cast<std::size_t>(words * 2);
        if (function == 0) {
            return layout;
        }
    }
    metafileNotValid();
}

// Owns a libwmf API handle, and with it all the memory the library handed out.
class WmfApi {
public:
    WmfApi() {
        wmfAPI_Options options{};
        options.function = wmf_svg_function;
        // No Ghostscript font map: each font name goes to one of the standard fonts, which
        // prepareWindowsMetafileFonts can open ahead of the picture helper's sandbox.
        static char noFontMap[] = "";
        options.gs_fontmap_file = noFontMap;
        unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR |
                              WMF_OPT_NO_DEBUG | WMF_OPT_GS_FONTMAP;
        // Looked up once (about 2 ms), as fonts are not installed while a quiz plays.
        static WmfFonts systemFonts;
        if (wmfMapping* fonts = systemFonts.postScriptFonts()) {
            // Given a font map, libwmf reads all three tables; the other two add nothing.
            flags |= WMF_OPT_FONTMAP;
            options.font.wmf = noNameMap_;
            options.font.sub = noMapping_;
            options.font.ps = fonts;
        }
        if (wmf_api_create(&api_, flags, &options) != wmf_E_None) {
            api_ = nullptr;
            metafileNotValid();
        }
    }
    ~WmfApi() {
        if (api_ != nullptr) {
            wmf_api_destroy(api_);
        }
    }
    WmfApi(const WmfApi&) = delete;
    WmfApi& operator=(const WmfApi&) = delete;

    wmfAPI* get() const { return api_; }

    // Opens each of the standard fonts into the handle's own cache, where a metafile's fonts
    // are all found. One that will not open is left out: only text in it fails, as it would.
    void openStandardFonts() {
        for (const char* family : {"Times", "Helvetica", "Courier", "Symbol"}) {
            for (const std::uint16_t weight : {400, 700}) {
                for (const std::uint8_t italic : {0, 1}) {
                    wmfFont font{};
                    font.lfWeight = weight;
                    font.lfItalic = italic;
                    font.lfFaceName = const_cast<char*>(family);
                    wmf_ipa_font_map(api_, &font);
                    api_->err = wmf_E_None;
                }
            }
        }
    }

private:
    // Read by libwmf for as long as the handle lives.
    wmfFontMap noNameMap_[1]{};
    wmfMapping noMapping_[1]{};
    wmfAPI* api_ = nullptr;
};

// The handle made by prepareWindowsMetafileFonts, kept for the next metafile.
std::unique_ptr<WmfApi>& preparedApi() {
    static std::unique_ptr<WmfApi> api;
    return api;
}

// libwmf writes a text record's bytes into the SVG as they are. They are read as the reader's
// code page, and what XML reserves is escaped, so that the SVG stays well formed.
std::string withTextsEscaped(std::string_view svg) {
    constexpr std::string_view kElement = "<text ", kContent = "\n\t>", kEnd = "</text>\n";
    std::string result;
    std::size_t at = 0;
    for (;;) {
        const std::size_t element = svg.find(kElement, at);
        const std::size_t content =
            element == std::string_view::npos ? element : svg.find(kContent, element);
        const std::size_t start =
            content == std::string_view::npos ? content : content + kContent.size();
        const std::size_t end = start == std::string_view::npos ? start : svg.find(kEnd, start);
        if (end == std::string_view::npos) {
            break;
        }
        result.append(svg.substr(at, start - at));
        for (const char c : cp1251::toUtf8(svg.substr(start, end - start))) {
            switch (c) {
                case '&':
                    result += "&amp;";
                    break;
                case '<':
                    result += "&lt;";
                    break;
                case '>':
                    result += "&gt;";
                    break;
                default:
                    result += c;
            }
        }
        at = end;
    }
    result.append(svg.substr(at));
    return result;
}

void check(wmf_error_t error) {
    if (error != wmf_E_None) {
        metafileNotValid();
    }
}

}  // namespace

void prepareWindowsMetafileFonts() {
    // A handle libwmf will not make fails the metafile itself, later, as it always has.
    try {
        auto api = std::make_unique<WmfApi>();
        api->openStandardFonts();
        preparedApi() = std::move(api);
    } catch (const Exception&) {
    }
}

MetafileSvg windowsMetafileToSvg(Bytes bytes) {
    const Layout layout = checkLayout(bytes);
    // libwmf reads from writable memory.
    std::vector<unsigned char> file(bytes.begin(), bytes.end());

    std::unique_ptr<WmfApi> made = std::move(preparedApi());
    if (!made) {
        made = std::make_unique<WmfApi>();
    }
    WmfApi& api = *made;
    check(wmf_mem_open(api.get(), file.data(), static_cast<long>(file.size())));
    wmfD_Rect bounds{};
    check(wmf_scan(api.get(), 0, &bounds));
    unsigned int width = 0, height = 0;
    check(wmf_display_size(api.get(), &width, &height, kScreenPixelsPerInch, kScreenPixelsPerInch));
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        metafileNotValid();
    }

    wmf_svg_t* device = WMF_SVG_GetData(api.get());
    // A memory stream, so the SVG text comes back to us; libwmf frees it with the API.
    device->out = wmf_stream_create(api.get(), nullptr);
    if (device->out == nullptr) {
        metafileNotValid();
    }
    static char description[] = "obl";
    device->Description = description;
    // A placeable file gives its picture frame; otherwise the frame is what the records draw.
    device->bbox = layout.placeable ? wmfD_Rect{{0, 0},
                                                {static_cast<float>(layout.widthPoints),
                                                 static_cast<float>(layout.heightPoints)}}
                                    : bounds;
    device->width = width;
    device->height = height;
    device->flags |= WMF_SVG_INLINE_IMAGES;
    const wmf_error_t played = wmf_play(api.get(), 0, &bounds);

    char* text = nullptr;
    unsigned long length = 0;
    wmf_stream_destroy(api.get(), device->out, &text, &length);
    device->out = nullptr;
    wmf_mem_close(api.get());
    check(played);
    if (text == nullptr) {
        metafileNotValid();
    }
    return {withTextsEscaped(std::string_view(text, length)),
            {static_cast<int>(width), static_cast<int>(height)}};
}

}  // namespace tovrin::picture
