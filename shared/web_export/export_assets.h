// SPDX-License-Identifier: GPL-2.0-or-later
// What the export of a quiz asks of the reader's decoders: the picture and the music, made ready
// for a browser, or the failure the reader meets opening them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "failures.h"
#include "recorded_quiz.h"

namespace tovrin::web {

// The most a page may weigh, and what its music and a JPEG may take of it (the page holds them
// in base64, a third larger).
inline constexpr std::size_t kMaxPageBytes = std::size_t{512} << 20;
inline constexpr std::size_t kMaxMusicBytes = std::size_t{320} << 20;
inline constexpr std::size_t kMaxJpegBytes = std::size_t{48} << 20;

// The page is not made: the quiz holds what it cannot or should not carry. The message says why.
class ExportRefused : public Exception {
public:
    explicit ExportRefused(std::string message) : Exception(std::move(message)) {}
};

// The page is not made: the author cancelled it.
class ExportCancelled : public EAbort {};

// Told how far the export has got, from 0 to 1; false cancels it.
using ExportProgress = std::function<bool(double)>;

class ExportAssets {
public:
    virtual ~ExportAssets() = default;

    // The picture in the file `name` (a program file name, UTF-8) as the page shows it. Fails as
    // the reader's picture load fails; a JPEG whose pixels fail later comes with that failure.
    virtual WebPicture picture(std::string_view name) = 0;
    // The music in the file `name` in a format every browser plays. Fails as the reader's music
    // open fails; is refused (ExportRefused) past kMaxMusicBytes.
    virtual EmbeddedFile music(std::string_view name) = 0;
};

}  // namespace tovrin::web
