// SPDX-License-Identifier: GPL-2.0-or-later
// The reader's side of the picture decoders module: loaded at the first picture.
#pragma once

#include <QByteArray>
#include <memory>
#include <string_view>

#include "shown_picture.h"

namespace tovrin::reader {

// The picture in the named file (file name), or the failure that its name, its file or
// its content gives; EInvalidGraphic when the module cannot be loaded.
std::unique_ptr<picture::ShownPicture> loadShownPicture(std::string_view name);
// A JPEG held in memory, failing as a JPEG file would.
std::unique_ptr<picture::ShownPicture> shownJpeg(const QByteArray& bytes);

}  // namespace tovrin::reader
