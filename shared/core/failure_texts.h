// SPDX-License-Identifier: GPL-2.0-or-later
// The exact texts of every failure message, and the one way their placeholders are filled.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tovrin::texts {

inline constexpr std::string_view kCannotOpenFile = "Cannot open file \"%s\". %s";
inline constexpr std::string_view kCannotCreateFile = "Cannot create file \"%s\". %s";
inline constexpr std::string_view kStreamWriteError = "Stream write error";
inline constexpr std::string_view kStreamReadError = "Stream read error";
inline constexpr std::string_view kTextExceedsMemoCapacity = "Text exceeds memo capacity";
inline constexpr std::string_view kUnknownPictureExtension = "Unknown picture file extension (.%s)";
inline constexpr std::string_view kBitmapNotValid = "Bitmap image is not valid";
inline constexpr std::string_view kIconNotValid = "Icon image is not valid";
inline constexpr std::string_view kMetafileNotValid = "Metafile is not valid";
inline constexpr std::string_view kJpegError = "JPEG error #%d";
inline constexpr std::string_view kUnknownErrorCode = "Unknown error code";
inline constexpr std::string_view kNoMciDeviceOpen = "No MCI device open";
inline constexpr std::string_view kOutOfMemory = "Out of memory";

// Replaces each "%s" or "%d" of the pattern, in order, with the next argument.
std::string formatMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace tovrin::texts
