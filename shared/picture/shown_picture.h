// SPDX-License-Identifier: GPL-2.0-or-later
// A picture as obl shows it. The picture decoders module makes it, loaded with the first picture
// drawn or loaded, so that libjpeg, libwmf, libemf2svg and Qt Svg cost the reader nothing before
// its window shows.
#pragma once

#include <QImage>
#include <QSize>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tovrin::picture {

class ShownPicture {
public:
    virtual ~ShownPicture() = default;

    virtual QSize drawnSize() const = 0;
    // The size the picture has of its own, before it is fitted.
    virtual QSize naturalSize() const = 0;
    // The size the pixels were decoded at: a JPEG's reduced size once drawn, else natural.
    virtual QSize decodedSize() const = 0;
    // The pixels at the drawn size. The first call decodes a JPEG; a decoder error leaves what
    // was decoded, transparent elsewhere, and is kept for takeDecodeFailure().
    virtual const QImage& pixels() = 0;
    // The JPEG decoder's message number of a failed decode, given out once.
    virtual std::optional<int> takeDecodeFailure() = 0;
    // A socket that turns readable when pixels still being decoded elsewhere arrive; -1 when
    // none are to come.
    virtual int pendingSocket() const { return -1; }
};

// The module's entry points. Both fail with the failure that the name, the file or the content
// gives.
struct PictureDecoders {
    // The picture in the named file (file name).
    ShownPicture* (*load)(std::string_view name);
    // A JPEG held in memory.
    ShownPicture* (*fromJpeg)(const char* bytes, std::size_t size);
};

inline constexpr const char* kPictureDecodersModule = "libtovrin_picture_decoders.so";
inline constexpr const char* kPictureDecodersEntry = "tovrinPictureDecoders";

}  // namespace tovrin::picture
