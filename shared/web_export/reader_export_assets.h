// SPDX-License-Identifier: GPL-2.0-or-later
// The picture and music of a quiz made ready for a browser with the reader's own parts: its
// picture helper and decoders, its music module and its sound decoder.
#pragma once

#include <utility>

#include "export_assets.h"
#include "file_read.h"

namespace tovrin::web {

class ReaderExportAssets final : public ExportAssets {
public:
    // `progress` hears how far the music's encoding, the long part, has got; it may cancel.
    explicit ReaderExportAssets(ExportProgress progress = {}) : progress_(std::move(progress)) {}

    // A JPEG keeps its image data and loses its metadata; any other picture, and a JPEG whose
    // pixels fail or whose markers cannot be walked, becomes a PNG of what the reader draws, at up
    // to three times the picture control's size so that it stays sharp in a page scaled up to a
    // large screen.
    player::WebPicture picture(const QuizDirectory& quiz, std::string_view file) override;
    // MP3 at 128 kbit/s, at most 48 kHz and stereo.
    player::EmbeddedFile music(const QuizDirectory& quiz, std::string_view file) override;

private:
    ExportProgress progress_;
};

}  // namespace tovrin::web
