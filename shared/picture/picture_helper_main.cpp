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
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>

#include "decoder_sandbox.h"
#include "failures.h"
#include "foreign_pictures.h"
#include "picture_file.h"
#include "picture_helper_protocol.h"
#include "picture_loader.h"
#include "picture_types.h"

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

void send(Picture& picture) {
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
    Picture picture = loadPictureBytes(type, std::move(file), box);
    send(picture);
}

// Qt's reader of the type is a plugin: loaded now, since the sandbox opens no library.
void loadImageReader(ForeignPicture type) {
    QBuffer nothing;
    nothing.open(QIODevice::ReadOnly);
    QImageReader reader(&nothing, descriptorOf(type).qtFormat);
    reader.canRead();
}

// A PNG, GIF (its first frame) or WebP, within a bitmap's bounds.
void decodeForeign(ForeignPicture type, PictureBytes file, PixelSize box) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                               static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader::setAllocationLimit(static_cast<int>(kPictureMemoryBudget >> 20));
    QImageReader reader(&buffer, descriptorOf(type).qtFormat);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide ||
        !decodesWithinBudget(size.width(), size.height())) {
        throw EInvalidGraphic(std::string(texts::kForeignNotValid));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        throw EInvalidGraphic(std::string(texts::kForeignNotValid));
    }
    Picture picture = Picture::fromImage(image, box);
    image = QImage();
    send(picture);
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
    PictureBytes file;
    try {
        file = readPictureData(descriptor, static_cast<std::size_t>(status.st_size));
    } catch (const EReadError& failure) {
        replyFailure(helper::FailureKind::ReadError, failure.Message());
        _exit(0);
    } catch (const std::bad_alloc&) {
        replyFailure(helper::FailureKind::OutOfMemory, EOutOfMemory().Message());
        _exit(0);
    }
    close(descriptor);
    const auto type = static_cast<PictureType>(request.type);
    std::optional<ForeignPicture> foreign;
    if (request.foreign != 0) {
        foreign = static_cast<ForeignPicture>(request.foreign - 1);
        loadImageReader(*foreign);
    }
    // Text is drawn in the fonts the reader would use; no display is needed.
    std::optional<QGuiApplication> fonts;
    if (!foreign && descriptorOf(type).drawsText) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        fonts.emplace(argc, argv);
    }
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
