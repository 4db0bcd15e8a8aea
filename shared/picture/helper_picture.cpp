// SPDX-License-Identifier: GPL-2.0-or-later
#include "helper_picture.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "failures.h"
#include "picture_file.h"
#include "picture_helper_protocol.h"
#include "picture_texts.h"
#include "picture_types.h"
#include "program_module.h"

namespace tovrin::picture {
namespace {

using namespace std::chrono_literals;

// How long a paint waits for pixels that are still being decoded.
constexpr auto kPixelsWait = 200ms;
// How long the rest of an answer may take once it has begun: the helper holds all of it.
constexpr auto kAnswerRest = 1s;

Deadline after(std::chrono::steady_clock::duration wait) {
    return std::chrono::steady_clock::now() + wait;
}

QSize toQSize(PixelSize size) {
    return {size.width, size.height};
}

// Sizes from the helper pass through here before they are used. Zero is accepted.
bool isSide(std::int32_t side) {
    return side >= 0 && side <= kMaxPictureSide;
}

// The type's own failure, for a helper that could not finish.
std::exception_ptr typeFailure(PictureType type) {
    const std::string_view notValid = descriptorOf(type).notValid;
    // An empty text marks a type whose failures are given as a libjpeg message number instead of a
    // sentence.
    if (notValid.empty()) {
        return std::make_exception_ptr(jpegFailure(texts::kJpegOverBudget));
    }
    return std::make_exception_ptr(EInvalidGraphic(std::string(notValid)));
}

// Turns the failure the helper named into the exception the reader would throw itself. The message
// is used for Jpeg and InvalidGraphic only.
[[noreturn]] void raise(helper::FailureKind kind, std::string message) {
    switch (kind) {
        case helper::FailureKind::Jpeg:
            throw EJPEG(std::move(message));
        case helper::FailureKind::ReadError:
            throw EReadError();
        case helper::FailureKind::OutOfMemory:
            throw EOutOfMemory();
        case helper::FailureKind::InvalidGraphic:
            break;
    }
    throw EInvalidGraphic(std::move(message));
}

QImage transparentImage(PixelSize size) {
    // QImage leaves the pixels of a new image uninitialised, so the fill is needed.
    QImage image(toQSize(size), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

HelperProcess HelperPicture::startHelper() {
    // When no module file is found the bare name is passed on, and a failed start then names it in
    // failure().
    const std::string found = modules::findModuleFile(helper::kProgram);
    return HelperProcess::start(found.empty() ? std::string(helper::kProgram) : found);
}

std::unique_ptr<HelperPicture> HelperPicture::load(std::string_view name, HelperProcess& spare,
                                                   std::chrono::milliseconds loadDeadline) {
    const PictureType type = pictureTypeOf(name);
    // The temporary OpenedFile lives until the inner load returns, by which time its descriptor
    // has been sent.
    return load(type, openPictureFile(name), spare, kPictureBox, loadDeadline);
}

std::unique_ptr<HelperPicture> HelperPicture::load(PictureType type, const OpenedFile& file,
                                                   HelperProcess& spare, PixelSize box,
                                                   std::chrono::milliseconds loadDeadline) {
    // Only a JPEG's pixels may come late; the other types are drawn by the time their size is
    // known, and fail at the load as they always have.
    return loadRequest({static_cast<std::uint32_t>(type), {box.width, box.height}, 0}, file, spare,
                       loadDeadline, type != PictureType::Jpeg,
                       [type] { return typeFailure(type); });
}

std::unique_ptr<HelperPicture> HelperPicture::loadForeign(ForeignPicture type,
                                                          const OpenedFile& file,
                                                          HelperProcess& spare, PixelSize box,
                                                          std::chrono::milliseconds loadDeadline) {
    // The last field is the type plus one, because zero there means a picture of the reader's own
    // types: Png goes as 1, Gif as 2, Webp as 3.
    return loadRequest(
        {0, {box.width, box.height}, static_cast<std::uint32_t>(type) + 1}, file, spare,
        loadDeadline, true, [] {
            return std::make_exception_ptr(EInvalidGraphic(std::string(texts::kForeignNotValid)));
        });
}

// Sends the request and takes the first answer, which is either a failure to raise or the natural
// size. Whatever does not fit the protocol ends in `unfinished`, and a helper still held by `run`
// or `picture` is ended as the exception unwinds.
std::unique_ptr<HelperPicture> HelperPicture::loadRequest(
    const helper::Request& request, const OpenedFile& file, HelperProcess& spare,
    std::chrono::milliseconds loadDeadline, bool pixelsAtLoad,
    const std::function<std::exception_ptr()>& unfinished) {
    const auto fail = [&unfinished] { std::rethrow_exception(unfinished()); };
    // Moving from `spare` leaves it not running, so the caller has to start another helper if it
    // wants one ready for the next picture.
    HelperProcess run = spare.running() ? std::move(spare) : startHelper();
    if (!run.running()) {
        throw EInvalidGraphic(run.failure());
    }
    // One deadline covers the request, the size and, with `pixelsAtLoad`, the wait for the pixels.
    const Deadline deadline = after(loadDeadline);
    // The helper reads the file itself, so that its bytes are never held twice.
    helper::Reply reply{};
    if (!sendWithDescriptor(run.socket(), &request, sizeof request, file.fd.get(), deadline) ||
        !receiveAll(run.socket(), &reply, sizeof reply, deadline)) {
        fail();
    }
    // The kind is checked before it is cast and the length before the string is allocated, since
    // both come from the other process. raise() does not return, so going past this block means
    // the message never fully arrived, and the test below then fails the load.
    if (reply.kind == helper::ReplyKind::Failed &&
        reply.values[0] <= static_cast<std::int32_t>(helper::FailureKind::OutOfMemory) &&
        reply.values[0] >= 0 && reply.length <= helper::kMaxFailureMessage) {
        std::string message(reply.length, '\0');
        if (receiveAll(run.socket(), message.data(), message.size(), deadline)) {
            raise(static_cast<helper::FailureKind>(reply.values[0]), std::move(message));
        }
    }
    if (reply.kind != helper::ReplyKind::Loaded || reply.length != 0 || !isSide(reply.values[0]) ||
        !isSide(reply.values[1])) {
        fail();
    }
    const PixelSize box{request.box[0], request.box[1]};
    // The constructor is private, which rules out std::make_unique. From here the picture owns the
    // helper.
    std::unique_ptr<HelperPicture> picture(
        new HelperPicture(std::move(run), {reply.values[0], reply.values[1]}, box, loadDeadline));
    if (pixelsAtLoad) {
        picture->receivePixels(deadline);
        // A helper still running has sent no pixels by the deadline. That and a decode failure
        // both fail the load here, so neither is left for takeDecodeFailure().
        if (picture->failure_ || picture->run_.running()) {
            fail();
        }
    }
    return picture;
}

HelperPicture::HelperPicture(HelperProcess run, PixelSize natural, PixelSize box,
                             std::chrono::milliseconds loadDeadline)
    : run_(std::move(run)), natural_(natural), box_(box), loadDeadline_(loadDeadline) {}

QSize HelperPicture::drawnSize() const {
    return toQSize(fitPictureSize(natural_, box_));
}

QSize HelperPicture::naturalSize() const {
    return toQSize(natural_);
}

QSize HelperPicture::decodedSize() const {
    return toQSize(decoded_);
}

const QImage& HelperPicture::pixels() {
    // The helper is ended as soon as its pixels are in or have failed, so later calls return at
    // once. While it runs, each call waits again for a short time.
    if (run_.running()) {
        receivePixels(after(kPixelsWait));
    }
    // Nothing has come yet. This image has the final drawn size, and receivePixels() replaces it
    // when a later call gets the pixels.
    if (drawn_.isNull()) {
        drawn_ = transparentImage(fitPictureSize(natural_, box_));
    }
    return drawn_;
}

void HelperPicture::finishDecode() {
    if (run_.running()) {
        receivePixels(after(loadDeadline_));
    }
    // receivePixels() leaves the helper running only when no answer began in time, which counts
    // here as a failed decode.
    if (run_.running()) {
        decodeFailed();
    }
}

void HelperPicture::receivePixels(Deadline deadline) {
    // Still decoding: try again at the next paint.
    if (!waitReadable(run_.socket(), deadline)) {
        return;
    }
    // The drawn size is worked out here as well and the answer must match it, so the helper cannot
    // choose how much memory the image takes.
    const PixelSize drawn = fitPictureSize(natural_, box_);
    // An answer that begins 5 ms before a paint's deadline still gets a full second to arrive,
    // while a deadline 8 s away stays as it is.
    const Deadline rest = std::max(deadline, after(kAnswerRest));
    helper::Reply reply{};
    // Values 0 and 1 are the decoded size, 2 and 3 the drawn size, and 4 a failure number or -1
    // for none. The length counts four bytes a pixel: 100 by 50 needs 20000.
    if (!receiveAll(run_.socket(), &reply, sizeof reply, rest) ||
        reply.kind != helper::ReplyKind::Pixels || !isSide(reply.values[0]) ||
        !isSide(reply.values[1]) || reply.values[2] != drawn.width ||
        reply.values[3] != drawn.height || reply.values[4] < -1 ||
        reply.length != static_cast<std::uint32_t>(drawn.width * drawn.height * 4)) {
        decodeFailed();
        return;
    }
    QImage image(toQSize(drawn), QImage::Format_ARGB32_Premultiplied);
    // Rows are read straight into the local image, so drawn_ never holds a half-received picture.
    for (int y = 0; y < drawn.height; ++y) {
        if (!receiveAll(run_.socket(), image.scanLine(y), static_cast<std::size_t>(drawn.width) * 4,
                        rest)) {
            decodeFailed();
            return;
        }
    }
    run_.end();
    drawn_ = std::move(image);
    decoded_ = {reply.values[0], reply.values[1]};
    // A failure number can come along with pixels; they are kept, and the number waits for
    // takeDecodeFailure().
    if (reply.values[4] >= 0) {
        failure_ = reply.values[4];
    }
}

// Ends the helper so that no later call waits for it, and keeps the drawn size with a transparent
// image. The JPEG number serves any type, because loadRequest() turns a failure at the load into
// the type's own.
void HelperPicture::decodeFailed() {
    run_.end();
    drawn_ = transparentImage(fitPictureSize(natural_, box_));
    failure_ = texts::kJpegOverBudget;
}

}  // namespace tovrin::picture
