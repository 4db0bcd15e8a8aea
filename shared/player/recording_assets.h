// SPDX-License-Identifier: GPL-2.0-or-later
// What recording a quiz asks of the reader's decoders: the picture and the music, made ready for
// the page that plays the recording again, or the failure the reader meets opening them.
#pragma once

#include <string>
#include <string_view>

#include "failures.h"
#include "quiz_directory.h"
#include "recorded_quiz.h"

namespace tovrin::player {

// The recording ends and nothing is made of it: the quiz holds what it cannot or should not
// carry. The message says why.
class RecordingRefused : public Exception {
public:
    explicit RecordingRefused(std::string message) : Exception(std::move(message)) {}
};

// The recording ends and nothing is made of it: the author cancelled it.
class RecordingCancelled : public EAbort {};

class RecordingAssets {
public:
    virtual ~RecordingAssets() = default;

    // The picture in the quiz's file `file` (a name in the quiz, UTF-8, neither a link nor
    // outside it) as the page shows it. Fails as the reader's picture load fails; a JPEG whose
    // pixels fail later comes with that failure.
    virtual WebPicture picture(const QuizDirectory& quiz, std::string_view file) = 0;
    // The music in the quiz's file `file` (never a link) in a format every browser plays. Fails
    // as the reader's music open fails; may refuse it (RecordingRefused) or be cancelled
    // (RecordingCancelled).
    virtual EmbeddedFile music(const QuizDirectory& quiz, std::string_view file) = 0;
};

}  // namespace tovrin::player
