// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_insertion.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include "editor_texts.h"
#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "file_replace.h"
#include "foreign_pictures.h"
#include "picture_file.h"
#include "picture_intake.h"
#include "picture_texts.h"
#include "picture_types.h"
#include "reader_quiz_probes.h"

namespace tovrin::editor {
namespace {

// Brings a chosen picture into a quiz's folder. insertPicture sorts the file by its extension and
// gets either its bytes unchanged or a JPEG encoded from what the helper drew. It then has the
// history keep whatever the target name held, and only after that writes. Failures in checking,
// drawing, keeping and writing go through refuse, so that their message names the chosen file.
constexpr int kJpegQuality = 90;

[[noreturn]] void refuse(const std::string& chosen, std::string_view why) {
    throw Exception(
        tovrin::texts::formatMessage(texts::kPictureNotInserted, {fileNameText(chosen), why}));
}

// The helper's pixels over white, as a JPEG: it has no transparency.
std::string jpegOf(const QImage& pixels) {
    QImage opaque(pixels.size(), QImage::Format_RGB32);
    // A new QImage starts with undefined pixels, so the fill must come before the drawing, which
    // lets it show wherever the picture is transparent.
    opaque.fill(Qt::white);
    // The painter is a temporary and ends with this statement, so the image is finished before the
    // writer reads it.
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

// Compares device and inode, not spelling, so a link to the same file counts as the same. A target
// that does not exist yet makes stat fail, which gives false.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(hostPath(a).c_str(), &first) == 0 && ::stat(hostPath(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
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

std::string insertPicture(const std::string& folder, const std::string& chosen,
                          VersionHistory& history) {
    const PictureIntake intake = pictureIntakeOf(chosen);
    if (intake == PictureIntake::Refused) {
        refuse(chosen, texts::kPictureTypeRefused);
    }
    // A copied picture's bytes as they were read, or the JPEG made of one: never both, and never
    // a copy of either, since a bitmap may be a gigabyte.
    picture::PictureBytes copied;
    std::string made;
    if (intake == PictureIntake::Copied) {
        if (const auto failure = readerPictureFailure(chosen)) {
            refuse(chosen, *failure);
        }
        copied = picture::readPictureFile(chosen);
    } else {
        try {
            made = jpegOf(
                drawnForeign(chosen, {kLargestMadeJpegSide, kLargestMadeJpegSide})->pixels());
        } catch (const Exception& failure) {
            refuse(chosen, failure.Message());
        }
    }
    // Only a view: `copied` and `made` are declared outside the branches so that the bytes live
    // until the write below.
    const std::string_view bytes =
        intake == PictureIntake::Copied
            ? std::string_view(reinterpret_cast<const char*>(copied.data()), copied.size())
            : std::string_view(made);
    const std::string name = pictureNameInQuiz(chosen, intake);
    const std::string target = folder + '/' + name;
    // A picture chosen from the quiz's own folder is already in place: with folder "/q",
    // "/q/cat.bmp" has itself as target. Nothing is written, and the history gets no needless
    // version.
    if (intake == PictureIntake::Copied && sameFile(chosen, target)) {
        return name;
    }
    // Must come before the write, which replaces the old content. Unlike ProjectCommands::save, a
    // version that cannot be kept stops the insertion here.
    if (!history.keep(target)) {
        refuse(chosen,
               tovrin::texts::formatMessage(texts::kPictureNotKept, {fullPathText(target)}));
    }
    try {
        replaceFileContents(target, bytes);
    } catch (const Exception& failure) {
        refuse(chosen, failure.Message());
    }
    return name;
}

}  // namespace tovrin::editor
