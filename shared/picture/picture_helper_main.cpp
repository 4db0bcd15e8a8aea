// SPDX-License-Identifier: GPL-2.0-or-later
// tovrin-picture-helper: decodes one picture for the reader, in a process of its own under hard
// limits, so that whatever a hostile file makes libjpeg, libwmf, libemf2svg or Qt's readers do
// ends here. It reads one request on standard input and answers on standard output.
#include <malloc.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "decoder_sandbox.h"
#include "failure_texts.h"
#include "failures.h"
#include "foreign_pictures.h"
#include "picture.h"
#include "picture_extent.h"
#include "picture_file.h"
#include "picture_fit.h"
#include "picture_helper_protocol.h"
#include "picture_loader.h"
#include "picture_texts.h"
#include "picture_types.h"
#include "webp_image.h"

namespace tovrin::picture {
namespace {

bool readAll(void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(STDIN_FILENO, bytes, size);
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// The request, and the picture file that came with it; -1 when none came.
int receiveRequest(helper::Request& request) {
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    iovec first{&request, sizeof request};
    msghdr message{};
    message.msg_iov = &first;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = 0;
    do {
        got = recvmsg(STDIN_FILENO, &message, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    int file = -1;
    for (cmsghdr* part = CMSG_FIRSTHDR(&message); part != nullptr;
         part = CMSG_NXTHDR(&message, part)) {
        if (part->cmsg_level == SOL_SOCKET && part->cmsg_type == SCM_RIGHTS &&
            part->cmsg_len == CMSG_LEN(sizeof file)) {
            std::memcpy(&file, CMSG_DATA(part), sizeof file);
        }
    }
    const auto done = static_cast<std::size_t>(std::max<ssize_t>(got, 0));
    if (got <= 0 || (message.msg_flags & MSG_CTRUNC) != 0 ||
        !readAll(reinterpret_cast<char*>(&request) + done, sizeof request - done)) {
        return -1;
    }
    return file;
}

void writeAll(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t sent = write(STDOUT_FILENO, bytes, size);
        if (sent <= 0) {
            // The reader has gone: nothing is left to do.
            _exit(1);
        }
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
}

void reply(helper::ReplyKind kind, std::initializer_list<std::int32_t> values,
           const void* payload = nullptr, std::size_t length = 0) {
    helper::Reply header{kind, {}, static_cast<std::uint32_t>(length)};
    std::copy(values.begin(), values.end(), header.values);
    writeAll(&header, sizeof header);
    writeAll(payload, length);
}

void replyFailure(helper::FailureKind kind, const std::string& message) {
    const std::size_t length = std::min<std::size_t>(message.size(), helper::kMaxFailureMessage);
    reply(helper::ReplyKind::Failed, {static_cast<std::int32_t>(kind)}, message.data(), length);
}

void send(Picture&& picture) {
    const PixelSize natural = picture.naturalSize();
    reply(helper::ReplyKind::Loaded, {natural.width, natural.height});
    const QImage& pixels = picture.pixels();
    const PixelSize decoded = picture.decodedSize();
    const std::optional<int> failure = picture.takeDecodeFailure();
    // 32-bit rows carry no padding: the pixels are sent as they lie.
    reply(helper::ReplyKind::Pixels,
          {decoded.width, decoded.height, pixels.width(), pixels.height(), failure.value_or(-1)},
          pixels.constBits(), static_cast<std::size_t>(pixels.sizeInBytes()));
}

void decode(PictureType type, PictureBytes file, PixelSize box) {
    send(loadPictureBytes(type, std::move(file), box));
}

// Qt's reader of a format, often a plugin, loaded now with the list of all the plugins: the
// sandbox lets no library or folder open.
void loadImageReader(const char* format) {
    QBuffer nothing;
    nothing.open(QIODevice::ReadOnly);
    QImageReader reader(&nothing, format);
    reader.canRead();
}

// Everything the type's decoder reaches lazily, loaded before the sandbox closes the file system.
void prepareDecoder(PictureType type, std::optional<ForeignPicture> foreign,
                    std::optional<QGuiApplication>& fonts, int& argc, char** argv) {
    // Qt's image conversions run on its thread pool: threads with the default stacks of 8 MiB
    // would take the address space meant for the picture, one for each processor.
    QThreadPool::globalInstance()->setStackSize(1 << 20);
    QThreadPool::globalInstance()->setMaxThreadCount(
        std::min(QThreadPool::globalInstance()->maxThreadCount(), 8));
    if (foreign) {
        loadImageReader(descriptorOf(*foreign).qtFormat);
        return;
    }
    switch (type) {
        case PictureType::Bitmap:
            loadImageReader("bmp");
            break;
        case PictureType::Icon:
            loadImageReader("ico");
            break;
        case PictureType::Metafile:
            // Its bitmaps come inline as PNG.
            loadImageReader("png");
            break;
        case PictureType::Jpeg:
            break;
    }
    // Text is drawn in the fonts the reader would use; no display is needed.
    if (descriptorOf(type).drawsText) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        fonts.emplace(argc, argv);
        Picture::prepareMetafiles();
    }
}

[[noreturn]] void tooLarge(PixelSize size, std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = 1 << 20;
    throw EInvalidGraphic(tovrin::texts::formatMessage(
        texts::kForeignTooLarge,
        {std::to_string(size.width), std::to_string(size.height),
         std::to_string((bytes + kMiB - 1) / kMiB), std::to_string(kPictureMemoryBudget / kMiB)}));
}

// A PNG, GIF (its first frame) or WebP (its first frame), within a bitmap's bounds, taken when
// decoding and fitting it holds no more than a picture may.
void decodeForeign(ForeignPicture type, PictureBytes file, PixelSize box) {
    const auto notValid = [] { throw EInvalidGraphic(std::string(texts::kForeignNotValid)); };
    std::optional<WebpImage> webp;
    int decoderBytes = 0;
    if (type == ForeignPicture::Webp) {
        webp = webpFirstImage(file);
        if (!webp) {
            notValid();
        }
        decoderBytes = webp->lossless ? 4 : webp->alphaPlane ? 1 : 0;
    }
    const bool animated = webp && !webp->still.empty();
    QByteArray bytes =
        animated ? QByteArray::fromRawData(reinterpret_cast<const char*>(webp->still.data()),
                                           static_cast<qsizetype>(webp->still.size()))
                 : QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                           static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader::setAllocationLimit(static_cast<int>(kPictureMemoryBudget >> 20));
    std::optional<QImageReader> reader(std::in_place, &buffer, descriptorOf(type).qtFormat);
    const QSize read = reader->size();
    const PixelSize size = webp ? webp->canvas : PixelSize{read.width(), read.height()};
    const PixelSize frame{read.width(), read.height()};
    if (!read.isValid() || size.width <= 0 || size.height <= 0 || size.width > kMaxPictureSide ||
        size.height > kMaxPictureSide ||
        (webp && (frame != webp->frame || webp->left + frame.width > size.width ||
                  webp->top + frame.height > size.height))) {
        notValid();
    }
    const int bits = QImage::toPixelFormat(reader->imageFormat()).bitsPerPixel();
    const bool placed = frame != size;
    const std::uint64_t needed =
        fittedPeakBytes(frame, bits > 0 ? bits : 32, decoderBytes, fitPictureSize(size, box)) +
        (placed ? static_cast<std::uint64_t>(size.width) * size.height * 4 : 0);
    if (needed > kPictureMemoryBudget) {
        tooLarge(size, needed);
    }
    QImage image = reader->read();
    // The reader's handler may hold the pixels too: gone, they are the image's alone.
    reader.reset();
    if (image.isNull() || image.size() != read) {
        notValid();
    }
    if (placed) {
        // An animation's first frame at its place on the canvas, transparent around it.
        QImage canvas(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        QPainter(&canvas).drawImage(webp->left, webp->top, image);
        image = std::move(canvas);
    }
    send(Picture::fromImage(std::move(image), box));
}

}  // namespace
}  // namespace tovrin::picture

int main(int argc, char** argv) {
    using namespace tovrin;
    using namespace tovrin::picture;
    // Nothing the reader had open without close-on-exec stays reachable from a decoder.
    close_range(STDERR_FILENO + 1, ~0U, 0);
    // One heap: a thread's own arena would reserve address space the limit is meant for.
    mallopt(M_ARENA_MAX, 1);
    helper::Request request{};
    const auto isBoxSide = [](std::int32_t side) {
        return side > 0 && side <= helper::kMaxBoxSide;
    };
    const int descriptor = receiveRequest(request);
    struct stat status {};
    if (descriptor < 0 || request.type >= kPictureTypeCount ||
        request.foreign > kForeignPictures.size() || !isBoxSide(request.box[0]) ||
        !isBoxSide(request.box[1]) || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_size) > kMaxPictureFileBytes) {
        return 1;
    }
    const auto type = static_cast<PictureType>(request.type);
    PictureBytes file;
    try {
        // A JPEG's bytes end at its end marker: a hole or anything after it is never read.
        const auto size = static_cast<std::size_t>(status.st_size);
        file = readPictureData(descriptor,
                               request.foreign != 0 ? size : pictureExtent(descriptor, size, type));
    } catch (const EReadError& failure) {
        replyFailure(helper::FailureKind::ReadError, failure.Message());
        _exit(0);
    } catch (const std::bad_alloc&) {
        replyFailure(helper::FailureKind::OutOfMemory, EOutOfMemory().Message());
        _exit(0);
    }
    close(descriptor);
    std::optional<ForeignPicture> foreign;
    if (request.foreign != 0) {
        foreign = static_cast<ForeignPicture>(request.foreign - 1);
    }
    std::optional<QGuiApplication> fonts;
    prepareDecoder(type, foreign, fonts, argc, argv);
    enterDecoderSandbox();
    try {
        if (foreign) {
            decodeForeign(*foreign, std::move(file), {request.box[0], request.box[1]});
        } else {
            decode(type, std::move(file), {request.box[0], request.box[1]});
        }
    } catch (const EJPEG& failure) {
        replyFailure(helper::FailureKind::Jpeg, failure.Message());
    } catch (const EReadError& failure) {
        replyFailure(helper::FailureKind::ReadError, failure.Message());
    } catch (const Exception& failure) {
        replyFailure(helper::FailureKind::InvalidGraphic, failure.Message());
    } catch (const std::bad_alloc&) {
        replyFailure(helper::FailureKind::OutOfMemory, EOutOfMemory().Message());
    }
    // Answered: no destructor or exit handler of a library that decoded a hostile file runs.
    _exit(0);
}
