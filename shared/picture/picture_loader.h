// SPDX-License-Identifier: GPL-2.0-or-later
// The picture load of obl: the type by the name's extension, the whole file, the type's reader.
#pragma once

#include <string_view>

#include "picture.h"
#include "picture_file.h"
#include "picture_types.h"

namespace tovrin::picture {

// The picture in the named file (file name), or the failure that its name, its file or
// its content gives.
Picture loadPicture(std::string_view name);
// The picture in a file already read, of the type its name asked for, drawn fitted into `box`.
Picture loadPictureBytes(PictureType type, PictureBytes file, PixelSize box = kPictureBox);

}  // namespace tovrin::picture
