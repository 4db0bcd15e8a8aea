// SPDX-License-Identifier: GPL-2.0-or-later
// A JPEG made fit to share: what a camera or an editor wrote beside the image (Exif with the
// place and the camera's serial, XMP, IPTC, ICC profiles, comments, thumbnails) is left out, and
// with the Exif block its orientation goes, so that a browser draws the pixels as they lie, as
// the reader does. The image data is kept byte for byte.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace tovrin::web {

// The file with only the segments that decode it: the frame, its tables and scans, a JFIF
// header without its thumbnail, and Adobe's colour transform. Nothing when the file's markers
// cannot be walked to its end.
std::optional<std::vector<unsigned char>> jpegWithoutMetadata(std::span<const unsigned char> jpeg);

}  // namespace tovrin::web
