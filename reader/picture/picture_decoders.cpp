// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_decoders.h"

#include "failures.h"
#include "program_module.h"

namespace tovrin::reader {
namespace {

const PictureDecoders& decoders() {
    // Loaded once; a failed load is tried again at the next picture.
    static const PictureDecoders* const loaded =
        requireModuleEntry<const PictureDecoders* (*)(), EInvalidGraphic>(kPictureDecodersModule,
                                                                          kPictureDecodersEntry)();
    return *loaded;
}

}  // namespace

std::unique_ptr<ShownPicture> loadShownPicture(std::string_view name) {
    return std::unique_ptr<ShownPicture>(decoders().load(name));
}

std::unique_ptr<ShownPicture> shownJpeg(const QByteArray& bytes) {
    return std::unique_ptr<ShownPicture>(
        decoders().fromJpeg(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace tovrin::reader
