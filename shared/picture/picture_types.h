// SPDX-License-Identifier: GPL-2.0-or-later
// Which picture type a file name asks for: its extension and the table of known types.
#pragma once

#include <optional>
#include <string_view>

namespace tovrin::picture {

enum class PictureType { Bitmap, Icon, Metafile, Jpeg };

// The characters after the name's last point, provided that no "\", "/" or ":" follows that
// point; otherwise empty. Letter case is kept.
std::string_view pictureExtension(std::string_view name);

// The type of an extension, letter case ignored; none when it is not a picture extension.
std::optional<PictureType> pictureTypeFor(std::string_view extension);

// The type a file name asks for; fails with "Unknown picture file extension (.%s)".
PictureType pictureTypeOf(std::string_view name);

}  // namespace tovrin::picture
