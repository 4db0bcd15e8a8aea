// SPDX-License-Identifier: GPL-2.0-or-later
// "Вставить картинку…" behind its dialog: the chosen picture checked by the reader's own
// decoders in the picture helper, then copied into the quiz's folder as it is, or, for a PNG,
// GIF or WebP, written there as a JPEG of the pixels the helper decoded.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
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

// Told how far an insertion has got, from 0 to 1; false to cancel it.
using Progress = std::function<bool(double)>;

// Puts the picture `chosen` (a program file name) into the quiz in `folder` under the name
// pictureNameInQuiz gives, keeping what a file of that name held first, and returns that name
// (UTF-8); nothing when `progress` cancelled it, the quiz then as it was. A picture the reader
// would refuse fails with its message, copying nothing; so does one of a type it cannot take,
// and one whose place in the quiz is a link. Its bytes are copied in pieces, holes left holes,
// a JPEG's up to its end marker. Any thread.
std::optional<std::string> insertPicture(const std::string& folder, const std::string& chosen,
                                         VersionHistory& history, const Progress& progress = {});

}  // namespace tovrin::editor
