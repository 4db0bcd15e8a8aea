// SPDX-License-Identifier: GPL-2.0-or-later
// What the export of a quiz asks of the reader's decoders: the picture and the music, made ready
// for a browser, or the failure the reader meets opening them.
#pragma once

#include <string_view>

#include "recorded_quiz.h"

namespace tovrin::web {

class ExportAssets {
public:
    virtual ~ExportAssets() = default;

    // The picture in the file `name` (a program file name, UTF-8) as the page shows it. Fails as
    // the reader's picture load fails; a JPEG whose pixels fail later comes with that failure.
    virtual WebPicture picture(std::string_view name) = 0;
    // The music in the file `name` in a format every browser plays. Fails as the reader's music
    // open fails.
    virtual EmbeddedFile music(std::string_view name) = 0;
};

}  // namespace tovrin::web
