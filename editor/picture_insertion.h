// SPDX-License-Identifier: GPL-2.0-or-later
// "Вставить картинку…" behind its dialog: the chosen picture checked by the reader's own
// decoders in the picture helper, then copied into the quiz's folder as it is, or, for a PNG,
// GIF or WebP, written there as a JPEG of the pixels the helper decoded.
#pragma once

#include <string>

#include "helper_process.h"
#include "version_history.h"

namespace tovrin::editor {

// The largest picture written as a JPEG: a side longer than this is scaled down. The reader shows
// the picture in a box a few hundred pixels wide.
inline constexpr int kLargestMadeJpegSide = 4096;

// Puts the picture `chosen` (a program file name) into the quiz in `folder` under the name
// pictureNameInQuiz gives, keeping what a file of that name held first, and returns that name
// (UTF-8). A picture the reader would refuse fails with its message, copying nothing; so does
// one of a type it cannot take. `spare` is a helper started ahead, or none.
std::string insertPicture(const std::string& folder, const std::string& chosen,
                          VersionHistory& history, picture::HelperProcess& spare);

}  // namespace tovrin::editor
