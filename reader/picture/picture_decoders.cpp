// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_decoders.h"

#include "failures.h"
#include "program_module.h"

namespace tovrin::reader {
namespace {

const picture::PictureDecoders& decoders() {
    // Loaded once; a failed load is tried again at the next picture.
    static const picture::PictureDecoders* const loaded =
        modules::requireModuleEntry<const picture::PictureDecoders* (*)(), EInvalidGraphic>(
            picture::kPictureDecodersModule, picture::kPictureDecodersEntry)();
    return *loaded;
}

}  // namespace

std::unique_ptr<picture::ShownPicture> loadShownPicture(std::string_view name) {
    return std::unique_ptr<picture::ShownPicture>(decoders().load(name));
}

std::unique_ptr<picture::ShownPicture> shownJpeg(const QByteArray& bytes) {
    return std::unique_ptr<picture::ShownPicture>(
        decoders().fromJpeg(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace tovrin::reader
