// SPDX-License-Identifier: GPL-2.0-or-later
// A picture of obl as it is drawn: fitted into the control, its pixels made once.
#pragma once

#include <QImage>
#include <optional>
#include <utility>

#include "metafile_svg.h"
#include "picture_file.h"
#include "picture_fit.h"

namespace tovrin::picture {

class Picture {
public:
    // Each is drawn fitted into `box`: obl's own size, unless it is made for a larger view.

    // Pixels known at their natural size: a bitmap or an icon.
    static Picture fromImage(QImage natural, PixelSize box = kPictureBox);
    // A metafile drawn straight at its drawn size; fails with "Metafile is not valid" when its
    // SVG cannot be drawn.
    static Picture fromMetafile(const MetafileSvg& metafile, PixelSize box = kPictureBox);
    // A JPEG whose header is read now, failing with "JPEG error #%d". Its pixels are decoded at
    // the first draw, at the smallest DCT scale that still covers the drawn size.
    static Picture fromJpeg(PictureBytes file, PixelSize box = kPictureBox);

    // Loads now what drawing a metafile reaches only as it draws: the converters' fonts and
    // character conversions, Qt's font database and a face of every family the converters name,
    // for the picture helper, whose sandbox lets no file open.
    static void prepareMetafiles();

    PixelSize naturalSize() const { return natural_; }
    PixelSize drawnSize() const { return fitPictureSize(natural_, box_); }

    // The pixels at the drawn size. The first call decodes a JPEG; a decoder error leaves what
    // was decoded, transparent elsewhere, and is kept for takeDecodeFailure().
    const QImage& pixels();
    // The JPEG decoder's message number of a failed decode, given out once.
    std::optional<int> takeDecodeFailure() { return std::exchange(failure_, std::nullopt); }
    // The size the pixels were decoded at: a JPEG's reduced size once drawn, else natural.
    PixelSize decodedSize() const { return decoded_; }

private:
    void decodeJpeg();

    PixelSize natural_;
    PixelSize box_ = kPictureBox;
    PixelSize decoded_;
    QImage drawn_;
    // A JPEG's file, kept from the load to the first draw.
    PictureBytes jpeg_;
    bool jpegPending_ = false;
    std::optional<int> failure_;
};

}  // namespace tovrin::picture
