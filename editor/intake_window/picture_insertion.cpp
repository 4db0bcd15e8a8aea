// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_insertion.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include "editor_texts.h"
#include "failure_texts.h"
#include "failures.h"
#include "file_copy.h"
#include "file_names.h"
#include "foreign_pictures.h"
#include "picture_extent.h"
#include "picture_file.h"
#include "picture_intake.h"
#include "picture_texts.h"
#include "picture_types.h"
#include "quiz_directory.h"
#include "quiz_folder.h"
#include "reader_quiz_probes.h"

namespace tovrin::editor {
namespace {

constexpr int kJpegQuality = 90;
// How much of an insertion the check or the decode is, the rest being the copy.
constexpr double kDecodedShare = 0.3;

[[noreturn]] void refuse(const std::string& chosen, std::string_view why) {
    throw Exception(
        tovrin::texts::formatMessage(texts::kPictureNotInserted, {fileNameText(chosen), why}));
}

// The helper's pixels over white, as a JPEG: it has no transparency.
std::string jpegOf(const QImage& pixels) {
    QImage opaque(pixels.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, pixels);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(opaque)) {
        throw Exception(writer.errorString().toStdString());
    }
    return bytes.toStdString();
}

// Whether the quiz's file `name` is the chosen file itself.
bool isChosenFile(const QuizDirectory& quiz, const std::string& name, const std::string& chosen) {
    if (quiz.entry(name) != QuizDirectory::Entry::File) {
        return false;
    }
    struct stat first {};
    struct stat second {};
    return ::fstat(quiz.read(name).fd.get(), &first) == 0 &&
           ::stat(hostPath(chosen).c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

std::unique_ptr<picture::HelperPicture> drawnForeign(std::string_view name, picture::PixelSize box,
                                                     std::chrono::milliseconds deadline) {
    const auto type = picture::foreignPictureFor(picture::pictureExtension(name));
    if (!type) {
        throw EInvalidGraphic(std::string(picture::texts::kForeignNotValid));
    }
    picture::HelperProcess none;
    return picture::HelperPicture::loadForeign(*type, picture::openPictureFile(name), none, box,
                                               deadline);
}

std::optional<std::string> insertPicture(const std::string& folder, const std::string& chosen,
                                         VersionHistory& history, const Progress& progress) {
    const auto going = [&progress](double done) { return !progress || progress(done); };
    const PictureIntake intake = pictureIntakeOf(chosen);
    if (intake == PictureIntake::Refused) {
        refuse(chosen, texts::kPictureTypeRefused);
    }
    const std::string name = pictureNameInQuiz(chosen, intake);
    const QuizDirectory quiz(folder);
    // Told before any decoding: the picture could never go where a link stands.
    if (quiz.entry(name) == QuizDirectory::Entry::Link) {
        refuse(chosen, tovrin::texts::formatMessage(tovrin::texts::kQuizFileIsLink,
                                                    {fullPathText(quiz.programName(name))}));
    }
    // The file is opened once: what is checked is what is copied.
    OpenedFile source;
    std::size_t extent = 0;
    std::string made;
    try {
        source = picture::openPictureFile(chosen);
        if (intake == PictureIntake::Copied) {
            drawnAsTheReader(OpenedFile{UniqueFd(::dup(source.fd.get())), source.size}, chosen);
            // A JPEG's bytes end at its end marker: a hole or anything appended stays behind.
            extent = picture::pictureExtent(source.fd.get(), source.size,
                                            picture::pictureTypeOf(chosen));
        } else {
            made = jpegOf(
                drawnForeign(chosen, {kLargestMadeJpegSide, kLargestMadeJpegSide})->pixels());
        }
    } catch (const Exception& failure) {
        refuse(chosen, failure.Message());
    }
    if (!going(kDecodedShare)) {
        return std::nullopt;
    }
    try {
        if (intake == PictureIntake::Copied && isChosenFile(quiz, name, chosen)) {
            return name;
        }
    } catch (const Exception& failure) {
        refuse(chosen, failure.Message());
    }
    if (!keepQuizFile(history, quiz, name)) {
        refuse(chosen, tovrin::texts::formatMessage(texts::kPictureNotKept,
                                                    {fullPathText(quiz.programName(name))}));
    }
    bool written = false;
    try {
        if (intake == PictureIntake::Copied) {
            written = quiz.writeWith(name, [&](int fd) {
                return copyFileStart(source.fd.get(), fd, extent, [&](double done) {
                    return going(kDecodedShare + (1 - kDecodedShare) * done);
                });
            });
        } else {
            quiz.write(name, made);
            written = true;
        }
    } catch (const Exception& failure) {
        refuse(chosen, failure.Message());
    }
    return written ? std::optional(name) : std::nullopt;
}

}  // namespace tovrin::editor
