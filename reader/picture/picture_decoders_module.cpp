// SPDX-License-Identifier: GPL-2.0-or-later
// The picture decoders module: the picture types over libjpeg-turbo, libwmf, libemf2svg, Qt's
// image readers and Qt Svg.
#include <utility>

#include "picture.h"
#include "picture_loader.h"
#include "shown_picture.h"

namespace tovrin::picture {
namespace {

// Adapts the decoders' Picture to the ShownPicture interface and exports a table of two functions
// that create one, from a file name or from JPEG bytes. The reader fetches the table through the
// exported function and then calls through it. Each created object belongs to the caller, and
// failures leave as exceptions.
QSize toQSize(PixelSize size) {
    return {size.width, size.height};
}

class DecodedPicture final : public ShownPicture {
public:
    explicit DecodedPicture(Picture picture) : picture_(std::move(picture)) {}

    QSize drawnSize() const override { return toQSize(picture_.drawnSize()); }
    QSize naturalSize() const override { return toQSize(picture_.naturalSize()); }
    QSize decodedSize() const override { return toQSize(picture_.decodedSize()); }
    const QImage& pixels() override { return picture_.pixels(); }
    std::optional<int> takeDecodeFailure() override { return picture_.takeDecodeFailure(); }

private:
    Picture picture_;
};

ShownPicture* load(std::string_view name) {
    return new DecodedPicture(loadPicture(name));
}

ShownPicture* fromJpeg(const char* bytes, std::size_t size) {
    // Copies the bytes, so the caller's buffer need only last for the call.
    return new DecodedPicture(Picture::fromJpeg(PictureBytes(bytes, bytes + size)));
}

constexpr PictureDecoders kDecoders{load, fromJpeg};

}  // namespace
}  // namespace tovrin::picture

// The table is a constant of the module: the caller must not free it.
extern "C" Q_DECL_EXPORT const tovrin::picture::PictureDecoders* tovrinPictureDecoders() {
    return &tovrin::picture::kDecoders;
}
