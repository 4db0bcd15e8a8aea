// SPDX-License-Identifier: GPL-2.0-or-later
// The picture types the reader shows: one table of descriptors, from which the extensions, the
// picture helper's bounds, its failures and the fuzz targets are all taken.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "picture_texts.h"

namespace tovrin::picture {

enum class PictureType { Bitmap, Icon, Metafile, Jpeg };

struct PictureTypeDescriptor {
    PictureType type;
    // Lower case, as a file name ends; an unused place is empty.
    std::array<std::string_view, 2> extensions;
    // The file formats its reader takes, each fuzzed with a corpus of its own; each is also one
    // of its extensions, by which the fuzz target asks for the type.
    std::array<std::string_view, 2> formats;
    // Its reader draws text, so the picture helper starts Qt's fonts for it.
    bool drawsText;
    // Its reader's libraries (Debian's builds) crash on some inputs: the picture helper contains
    // that, and fuzzing counts such crashes rather than failing on them.
    bool crashesContained;
    // The failure of a picture that the helper could not finish; empty for JPEG, which fails
    // with libjpeg's own number for a picture over its budgets.
    std::string_view notValid;
};

// Every place is written out: GCC 12 cannot read an omitted one in a constant expression.
inline constexpr auto kPictureTypes = std::to_array<PictureTypeDescriptor>({
    {PictureType::Bitmap, {"bmp", ""}, {"bmp", ""}, false, false, texts::kBitmapNotValid},
    {PictureType::Icon, {"ico", ""}, {"ico", ""}, false, false, texts::kIconNotValid},
    {PictureType::Metafile, {"wmf", "emf"}, {"wmf", "emf"}, true, true, texts::kMetafileNotValid},
    {PictureType::Jpeg, {"jpg", "jpeg"}, {"jpeg", ""}, false, false, ""},
});

inline constexpr std::size_t kPictureTypeCount = kPictureTypes.size();

constexpr const PictureTypeDescriptor& descriptorOf(PictureType type) {
    return kPictureTypes[static_cast<std::size_t>(type)];
}

namespace detail {
consteval bool wellFormed() {
    for (std::size_t i = 0; i < kPictureTypeCount; ++i) {
        const PictureTypeDescriptor& row = kPictureTypes[i];
        if (row.type != static_cast<PictureType>(i) || row.extensions[0].empty() ||
            row.formats[0].empty()) {
            return false;
        }
        for (const std::string_view format : row.formats) {
            if (!format.empty() && format != row.extensions[0] && format != row.extensions[1]) {
                return false;
            }
        }
    }
    return true;
}
static_assert(wellFormed(),
              "one row for each PictureType, in its order, with an extension and "
              "a format, each format one of the row's extensions");
}  // namespace detail

// The characters after the name's last point, provided that no "\", "/" or ":" follows that
// point; otherwise empty. Letter case is kept.
std::string_view pictureExtension(std::string_view name);

// The type of an extension, letter case ignored; none when it is not a picture extension.
std::optional<PictureType> pictureTypeFor(std::string_view extension);

// The type a file name asks for; fails with "Unknown picture file extension (.%s)".
PictureType pictureTypeOf(std::string_view name);

}  // namespace tovrin::picture
