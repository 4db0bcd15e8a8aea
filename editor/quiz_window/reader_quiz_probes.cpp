// SPDX-License-Identifier: GPL-2.0-or-later
#include "reader_quiz_probes.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <new>

#include "control_places.h"
#include "failure_texts.h"
#include "failures.h"
#include "helper_picture.h"
#include "info_font.h"
#include "info_label.h"
#include "picture_texts.h"
#include "qt_text.h"
#include "sound_file_check.h"
#include "window_fonts.h"

namespace tovrin::editor {
namespace {

// The narrowest answer button's width.
constexpr int kAnswerWidth = [] {
    int width = player::kClientWidth;
    for (const player::ControlPlace& row : player::kControlPlaces) {
        if (row.kind == player::ControlKind::AnswerButton) {
            width = std::min(width, row.place.width);
        }
    }
    return width;
}();

// A width past any minimum the style sets for a push button.
constexpr int kWideContents = 4096;

template <typename Step>
std::optional<std::string> failureOf(Step step) {
    try {
        step();
    } catch (const Exception& failure) {
        return failure.Message();
    } catch (const std::bad_alloc&) {
        return std::string(tovrin::texts::kOutOfMemory);
    }
    return std::nullopt;
}

}  // namespace

ReaderQuizProbes::ReaderQuizProbes() : buttonFont_(windowFont()), infoFont_(infoFont()) {
    // The reader's buttons take the window's font, and the caption is drawn inside the style's
    // frame and margins.
    QPushButton button;
    button.setFont(buttonFont_);
    QStyleOptionButton option;
    option.initFrom(&button);
    const QSize contents(kWideContents, QFontMetrics(buttonFont_).height());
    buttonFrameWidth_ = button.style()
                            ->sizeFromContents(QStyle::CT_PushButton, &option, contents, &button)
                            .width() -
                        kWideContents;
}

std::unique_ptr<picture::HelperPicture> drawnAsTheReader(std::string_view name,
                                                         picture::PixelSize box,
                                                         std::chrono::milliseconds deadline) {
    return drawnAsTheReader(picture::openPictureFile(name), name, box, deadline);
}

std::unique_ptr<picture::HelperPicture> drawnAsTheReader(OpenedFile file, std::string_view name,
                                                         picture::PixelSize box,
                                                         std::chrono::milliseconds deadline) {
    // One larger than any picture is refused before a byte is read, as openPictureFile does.
    if (file.size > picture::kMaxPictureFileBytes) {
        throw EOutOfMemory();
    }
    const picture::PictureType type = picture::pictureTypeOf(name);
    picture::HelperProcess none;
    auto drawn = picture::HelperPicture::load(type, file, none, box, deadline);
    drawn->finishDecode();
    if (const auto failure = drawn->takeDecodeFailure()) {
        throw picture::jpegFailure(*failure);
    }
    return drawn;
}

std::optional<std::string> readerPictureFailure(std::string_view name) {
    return failureOf([name] { drawnAsTheReader(name); });
}

std::optional<std::string> ReaderQuizProbes::pictureFailure(const QuizDirectory& quiz,
                                                            std::string_view file) {
    return failureOf([&] {
        // The type first, as the reader's load asks it before it opens the file.
        picture::pictureTypeOf(file);
        drawnAsTheReader(quiz.read(file), file);
    });
}

std::optional<std::string> ReaderQuizProbes::outsidePictureFailure(std::string_view name) {
    return readerPictureFailure(name);
}

std::optional<std::string> ReaderQuizProbes::musicFailure(const QuizDirectory& quiz,
                                                          std::string_view file) {
    // Where there is no file to open, the reader's decoder says so in its own words.
    if (quiz.entry(file) != QuizDirectory::Entry::File) {
        return failureOf([&] { music::checkSoundFile(quiz.programName(file)); });
    }
    return failureOf([&] { music::checkSoundFile(quiz.read(file), quiz.programName(file)); });
}

bool ReaderQuizProbes::answerCaptionFits(std::string_view caption) {
    // As QPushButton measures its caption: one line, "&" marking a mnemonic.
    const int width =
        QFontMetrics(buttonFont_).size(Qt::TextShowMnemonic, toQString(caption)).width();
    return width + buttonFrameWidth_ <= kAnswerWidth;
}

bool ReaderQuizProbes::infoTextClearsPageButtons(std::string_view text) {
    const QRect shown(QPoint(player::kInfoLeft, player::kInfoTop),
                      InfoLabel::sizeFor(QFontMetrics(infoFont_), toQString(text)));
    return std::ranges::none_of(player::kControlPlaces, [&shown](const player::ControlPlace& row) {
        const player::Place& place = row.place;
        return row.kind == player::ControlKind::PageButton &&
               shown.intersects(QRect(place.left, place.top, place.width, place.height));
    });
}

}  // namespace tovrin::editor
