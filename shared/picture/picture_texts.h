// SPDX-License-Identifier: GPL-2.0-or-later
// The picture's failure texts, and the one JPEG failure made from libjpeg's message code.
#pragma once

#include <string>
#include <string_view>

#include "failure_texts.h"
#include "failures.h"

namespace tovrin::picture::texts {

inline constexpr std::string_view kUnknownPictureExtension = "Unknown picture file extension (.%s)";
inline constexpr std::string_view kBitmapNotValid = "Bitmap image is not valid";
inline constexpr std::string_view kIconNotValid = "Icon image is not valid";
inline constexpr std::string_view kMetafileNotValid = "Metafile is not valid";
inline constexpr std::string_view kJpegError = "JPEG error #%d";
// A PNG, GIF or WebP the editor takes in, which the helper could not finish, or which is larger
// than a bitmap may be.
inline constexpr std::string_view kForeignNotValid = "Picture is not valid";
// One whose decode would hold more than a picture may: its size, what it needs and the budget,
// in MiB.
inline constexpr std::string_view kForeignTooLarge =
    "Картинка слишком велика: %d × %d точек, на её разбор нужно %d МиБ памяти, а одной "
    "картинке дано не больше %d МиБ";
// libjpeg's number for an image too big to decode (JERR_IMAGE_TOO_BIG), which a JPEG that does
// not decode within the picture's budgets reports.
inline constexpr int kJpegOverBudget = 41;

}  // namespace tovrin::picture::texts

namespace tovrin::picture {

// "JPEG error #<code>", libjpeg's number for what went wrong.
inline EJPEG jpegFailure(int messageCode) {
    return EJPEG(tovrin::texts::formatMessage(texts::kJpegError, {std::to_string(messageCode)}));
}

}  // namespace tovrin::picture
