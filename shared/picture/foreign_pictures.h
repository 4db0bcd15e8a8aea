// SPDX-License-Identifier: GPL-2.0-or-later
// Picture types that browsers and cameras make and the reader does not open: the editor takes
// one in by having the picture helper decode it, under the same limits as the reader's own, and
// writing the pixels as a JPEG.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tovrin::picture {

enum class ForeignPicture : std::uint32_t { Png, Gif, Webp };

struct ForeignPictureDescriptor {
    ForeignPicture type;
    // Lower case, as a file name ends.
    std::string_view extension;
    // The name of Qt's image reader for it.
    const char* qtFormat;
};

inline constexpr auto kForeignPictures = std::to_array<ForeignPictureDescriptor>({
    {ForeignPicture::Png, "png", "png"},
    {ForeignPicture::Gif, "gif", "gif"},
    {ForeignPicture::Webp, "webp", "webp"},
});

constexpr const ForeignPictureDescriptor& descriptorOf(ForeignPicture type) {
    return kForeignPictures[static_cast<std::size_t>(type)];
}

namespace detail {
consteval bool foreignWellFormed() {
    for (std::size_t i = 0; i < kForeignPictures.size(); ++i) {
        if (kForeignPictures[i].type != static_cast<ForeignPicture>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(foreignWellFormed(), "one row for each ForeignPicture, in its order");
}  // namespace detail

// The type of an extension, letter case ignored; none when it is none of these.
std::optional<ForeignPicture> foreignPictureFor(std::string_view extension);

}  // namespace tovrin::picture
