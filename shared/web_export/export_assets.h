// SPDX-License-Identifier: GPL-2.0-or-later
// What the export of a quiz asks of the reader's decoders, and the budgets of the page it makes.
#pragma once

#include <cstddef>
#include <functional>

#include "recording_assets.h"

namespace tovrin::web {

// The most a page may weigh, and what its music and a JPEG may take of it (the page holds them
// in base64, a third larger).
inline constexpr std::size_t kMaxPageBytes = std::size_t{512} << 20;
inline constexpr std::size_t kMaxMusicBytes = std::size_t{320} << 20;
inline constexpr std::size_t kMaxJpegBytes = std::size_t{48} << 20;

// The page is not made: the quiz holds what it cannot or should not carry, or what the page's
// budgets cannot (the message says why), or the author cancelled it. The recording and the page
// end alike.
using ExportRefused = player::RecordingRefused;
using ExportCancelled = player::RecordingCancelled;

// Made ready past kMaxMusicBytes or kMaxJpegBytes, the music and the picture are refused.
using ExportAssets = player::RecordingAssets;

// Told how far the export has got, from 0 to 1; false cancels it.
using ExportProgress = std::function<bool(double)>;

}  // namespace tovrin::web
