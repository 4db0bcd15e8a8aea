// SPDX-License-Identifier: GPL-2.0-or-later
// "Вставить картинку…" behind its dialog: the chosen picture checked by the reader's own
// decoders in the picture helper, then copied into the quiz's folder as it is, or, for a PNG,
// GIF or WebP, written there as a JPEG of the pixels the helper decoded.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "helper_picture.h"
#include "version_history.h"

namespace tovrin::editor {

// The largest picture written as a JPEG: a side longer than this is scaled down. The reader shows
// the picture in a box a few hundred pixels wide.
inline constexpr int kLargestMadeJpegSide = 4096;

// The PNG, GIF or WebP file `name` (a program file name, its type by its extension) decoded by
// the picture helper and drawn fitted into `box`. Fails as the helper's load fails.
std::unique_ptr<picture::HelperPicture> drawnForeign(
    std::string_view name, picture::PixelSize box,
    std::chrono::milliseconds deadline = picture::HelperPicture::kLoadDeadline);

// Puts the picture `chosen` (a program file name) into the quiz in `folder` under the name
// pictureNameInQuiz gives, keeping what a file of that name held first, and returns that name
// (UTF-8). A picture the reader would refuse fails with its message, copying nothing; so does
// one of a type it cannot take.
std::string insertPicture(const std::string& folder, const std::string& chosen,
                          VersionHistory& history);

}  // namespace tovrin::editor
