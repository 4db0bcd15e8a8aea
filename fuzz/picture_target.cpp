// SPDX-License-Identifier: GPL-2.0-or-later
// Loads arbitrary bytes as a picture file of one type, exactly as the picture control does, then
// draws it, so that a JPEG's pixels are decoded too.
#include <cstddef>
#include <cstdint>

#include "failures.h"
#include "fuzz_check.h"
#include "picture_loader.h"
#include "qt_offscreen.h"
#include "scratch_file.h"

#ifndef TOVRIN_FUZZ_PICTURE_SUFFIX
#error "TOVRIN_FUZZ_PICTURE_SUFFIX names the picture type, e.g. \".bmp\""
#endif

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    tovrin::fuzz::startOffscreenApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovrin::picture;
    static const tovrin::fuzz::ScratchFile file(TOVRIN_FUZZ_PICTURE_SUFFIX);
    file.write(data, size);
    try {
        Picture picture = loadPicture(file.path());
        const PixelSize natural = picture.naturalSize();
        TOVRIN_FUZZ_CHECK(natural.width > 0 && natural.width <= kMaxPictureSide);
        TOVRIN_FUZZ_CHECK(natural.height > 0 && natural.height <= kMaxPictureSide);
        const PixelSize drawn = picture.drawnSize();
        TOVRIN_FUZZ_CHECK(drawn.width <= kPictureBox.width && drawn.height <= kPictureBox.height);
        const QImage& pixels = picture.pixels();
        TOVRIN_FUZZ_CHECK(pixels.width() == drawn.width && pixels.height() == drawn.height);
        static_cast<void>(picture.takeDecodeFailure());
        TOVRIN_FUZZ_CHECK(!picture.takeDecodeFailure());
    } catch (const tovrin::Exception&) {
        // A file the type's reader refuses: the control reports it in a box.
    }
    return 0;
}
