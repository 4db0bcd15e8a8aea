// SPDX-License-Identifier: GPL-2.0-or-later
#include "reader_export_assets.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <utility>

#include "error_box_text.h"
#include "failure_texts.h"
#include "failures.h"
#include "helper_picture.h"
#include "jpeg_metadata.h"
#include "picture_extent.h"
#include "picture_file.h"
#include "picture_texts.h"
#include "picture_types.h"
#include "sound_file_check.h"
#include "sound_transcode.h"

namespace tovrin::web {

using player::EmbeddedFile;
using player::WebPicture;

namespace {

// Hours of music the page holds at most: kMaxMusicBytes at 128 kbit/s.
constexpr std::string_view kMusicTooLong =
    "Музыка «%s» слишком длинная для веб-страницы: страница вмещает не больше пяти с половиной "
    "часов музыки";
// The 48 repeats kMaxJpegBytes by hand, so the two have to change together.
constexpr std::string_view kJpegTooLarge =
    "Картинка «%s» слишком велика для веб-страницы: страница берёт JPEG не больше 48 МиБ";

// The file's name as the quiz names it.
std::string shownName(std::string_view name) {
    return QFileInfo(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))
        .fileName()
        .toStdString();
}

// Pictures other than JPEG are loaded for a box three times as wide and high as kPictureBox, while
// their drawn size still comes from fitPictureSize; the page can so hold more pixels than the
// drawn size has.
constexpr int kSharpness = 3;
constexpr picture::PixelSize kLargeBox{picture::kPictureBox.width * kSharpness,
                                       picture::kPictureBox.height* kSharpness};

// The PNG is written to memory, not to disk, and a failed save is thrown as EOutOfMemory.
EmbeddedFile pngOf(const QImage& pixels) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!pixels.save(&buffer, "PNG")) {
        throw EOutOfMemory();
    }
    return {"image/png", {png.begin(), png.end()}};
}

}  // namespace

WebPicture ReaderExportAssets::picture(const QuizDirectory& quiz, std::string_view quizFile) {
    const std::string programName = quiz.programName(quizFile);
    const std::string_view name = programName;
    const picture::PictureType type = picture::pictureTypeOf(name);
    const OpenedFile file = quiz.read(quizFile);
    // One larger than any picture is refused before a byte is read, as the reader refuses it.
    if (file.size > picture::kMaxPictureFileBytes) {
        throw EOutOfMemory();
    }
    const bool jpeg = type == picture::PictureType::Jpeg;
    // The JPEG the page carries, without its metadata, up to its end marker: a hole or anything
    // after its image is never read.
    std::optional<std::vector<unsigned char>> shared;
    if (jpeg) {
        const std::size_t extent = picture::pictureExtent(file.fd.get(), file.size, type);
        shared = jpegWithoutMetadata(picture::readPictureData(file.fd.get(), extent));
        if (shared && shared->size() > kMaxJpegBytes) {
            throw ExportRefused(texts::formatMessage(kJpegTooLarge, {shownName(name)}));
        }
    }
    // A JPEG is decoded as the reader decodes it, which is what decides whether it fails.
    picture::HelperProcess helper;
    const auto picture =
        picture::HelperPicture::load(type, file, helper, jpeg ? picture::kPictureBox : kLargeBox);
    picture->finishDecode();

    WebPicture web;
    const QSize natural = picture->naturalSize();
    const picture::PixelSize drawn = picture::fitPictureSize({natural.width(), natural.height()});
    web.drawnWidth = drawn.width;
    web.drawnHeight = drawn.height;
    const QFileInfo info(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    web.accessibleName = info.fileName().toStdString();
    web.description = QStringLiteral("%1, %2 × %3")
                          .arg(info.suffix().toUpper())
                          .arg(natural.width())
                          .arg(natural.height())
                          .toStdString();
    if (const auto failure = picture->takeDecodeFailure()) {
        web.decodeFailure = errorBoxText(picture::jpegFailure(*failure).Message());
        web.file = pngOf(picture->pixels());
    } else if (shared) {
        web.file = {"image/jpeg", std::move(*shared)};
    } else {
        web.file = pngOf(picture->pixels());
    }
    return web;
}

EmbeddedFile ReaderExportAssets::music(const QuizDirectory& quiz, std::string_view quizFile) {
    const std::string name = quiz.programName(quizFile);
    // Where there is no file to open, the reader's decoder says so in its own words.
    OpenedFile file = quiz.entry(quizFile) == QuizDirectory::Entry::File
                          ? quiz.read(quizFile)
                          : music::openSoundFile(name);
    music::checkSoundFile(file, name);
    music::TranscodedSound sound =
        music::transcodeForBrowsers(std::move(file.fd), name, kMaxMusicBytes, progress_);
    switch (sound.end) {
        case music::TranscodedSound::End::Done:
            break;
        case music::TranscodedSound::End::TooLong:
            throw ExportRefused(texts::formatMessage(kMusicTooLong, {shownName(name)}));
        case music::TranscodedSound::End::Stopped:
            throw ExportCancelled();
    }
    return {std::move(sound.mimeType), std::move(sound.bytes)};
}

}  // namespace tovrin::web
