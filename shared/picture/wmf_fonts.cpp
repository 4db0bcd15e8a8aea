// SPDX-License-Identifier: GPL-2.0-or-later
#include "wmf_fonts.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <memory>
#include <string_view>

namespace tovrin::picture {
namespace {

// Asks fontconfig for a font file for each standard PostScript name while a WmfFonts is being
// constructed, and pairs the name with the path in the array that libwmf reads. A name that gets
// no file is left out, and an entry of null pointers closes the array. The entries hold bare
// pointers into the strings of files_, so those strings must stay where they are for as long as
// the array is in use.
struct StandardFont {
    const char* postScriptName;
    const char* pattern;  // fontconfig's own aliases turn these into installed families
};

// The names libwmf's default font tables lead to.
constexpr std::array<StandardFont, 13> kStandardFonts{{
    {"Times-Roman", "Times"},
    {"Times-Italic", "Times:italic"},
    {"Times-Bold", "Times:bold"},
    {"Times-BoldItalic", "Times:bold:italic"},
    {"Helvetica", "Helvetica"},
    {"Helvetica-Oblique", "Helvetica:oblique"},
    {"Helvetica-Bold", "Helvetica:bold"},
    {"Helvetica-BoldOblique", "Helvetica:bold:oblique"},
    {"Courier", "Courier"},
    {"Courier-Oblique", "Courier:oblique"},
    {"Courier-Bold", "Courier:bold"},
    {"Courier-BoldOblique", "Courier:bold:oblique"},
    {"Symbol", "Symbol"},
}};

struct PatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

std::string fontFile(const char* name) {
    const Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(name)));
    if (!pattern || !FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
        return {};
    }
    // FcFontMatch expects both the configuration's substitutions and the defaults to have been
    // applied to the pattern, in this order.
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        return {};
    }
    // The path belongs to the matched pattern, so it is copied into the returned string before
    // that pattern is destroyed.
    return reinterpret_cast<const char*>(file);
}

}  // namespace

WmfFonts::WmfFonts() {
    // Room for every name is set aside first, so files_ never reallocates while it fills. A short
    // string keeps its characters inside the object, and moving it would leave the pointer already
    // stored in mappings_ dangling.
    files_.reserve(kStandardFonts.size());
    for (const StandardFont& font : kStandardFonts) {
        std::string file = fontFile(font.pattern);
        if (file.empty()) {
            continue;
        }
        files_.push_back(std::move(file));
        // libwmf only reads the names.
        mappings_.push_back(
            {const_cast<char*>(font.postScriptName), files_.back().data(), FT_ENCODING_NONE});
    }
    mappings_.push_back({nullptr, nullptr, FT_ENCODING_NONE});
}

}  // namespace tovrin::picture
