// SPDX-License-Identifier: GPL-2.0-or-later
// The check of a quiz done with the reader's own parts: its picture helper and decoders, its
// music module, and its fonts measured against its controls' places.
#pragma once

#include <QFont>
#include <chrono>
#include <memory>

#include "helper_picture.h"
#include "quiz_check.h"

namespace tovrin::editor {

// The picture file `name` (a program file name) loaded as the reader loads it and drawn fitted
// into `box`, its pixels waited for; fails as the reader's load and draw fail (a JPEG's decode
// failure included). Any thread.
std::unique_ptr<picture::HelperPicture> drawnAsTheReader(
    std::string_view name, picture::PixelSize box = picture::kPictureBox,
    std::chrono::milliseconds deadline = picture::HelperPicture::kLoadDeadline);

// The same for a picture file opened already (its type by `name`'s extension).
std::unique_ptr<picture::HelperPicture> drawnAsTheReader(
    OpenedFile file, std::string_view name, picture::PixelSize box = picture::kPictureBox,
    std::chrono::milliseconds deadline = picture::HelperPicture::kLoadDeadline);

// What the reader says of the picture file `name` as it loads and draws it, or nothing when it
// shows it. Any thread.
std::optional<std::string> readerPictureFailure(std::string_view name);

class ReaderQuizProbes final : public QuizProbes {
public:
    // Made on the window thread, where it takes the style's measure of a push button; used from
    // any thread after that.
    ReaderQuizProbes();

    std::optional<std::string> pictureFailure(const QuizDirectory& quiz,
                                              std::string_view file) override;
    std::optional<std::string> outsidePictureFailure(std::string_view name) override;
    std::optional<std::string> musicFailure(const QuizDirectory& quiz,
                                            std::string_view file) override;
    bool answerCaptionFits(std::string_view caption) override;
    bool infoTextClearsPageButtons(std::string_view text) override;

private:
    QFont buttonFont_;
    QFont infoFont_;
    // What the style adds to a caption's width in a push button: frame and margins.
    int buttonFrameWidth_ = 0;
};

}  // namespace tovrin::editor
