// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture.h"

#include <QPainter>
#include <QSvgRenderer>
#include <utility>

#include "jpeg_decoder.h"
#include "jpeg_scale.h"

namespace tovrin::picture {
namespace {

QSize toQSize(PixelSize size) {
    return {size.width, size.height};
}

QImage transparentImage(PixelSize size) {
    QImage image(toQSize(size), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A private copy at the drawn size: never a view of a buffer that goes away. The source is made
// premultiplied first, in its own buffer where it has as many bits or more, since Qt's smooth
// scaling would otherwise make a premultiplied copy of the whole picture.
QImage fitted(QImage source, PixelSize drawn) {
    source.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (source.size() == toQSize(drawn)) {
        return source.copy();
    }
    return source.scaled(toQSize(drawn), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The families in a metafile's SVG: libwmf's is that of one of the standard fonts, libemf2svg's
// the metafile's own name, which fontconfig makes one of Windows's own, or one like them, or,
// for a name it does not know, the default sans-serif.
constexpr const char* kMetafileFamilies[] = {"Times",       "Helvetica", "Courier",
                                             "Symbol",      "Arial",     "Times New Roman",
                                             "Courier New", "sans-serif"};

}  // namespace

Picture Picture::fromImage(QImage natural, PixelSize box) {
    Picture picture;
    picture.box_ = box;
    picture.natural_ = {natural.width(), natural.height()};
    picture.decoded_ = picture.natural_;
    picture.drawn_ = fitted(std::move(natural), picture.drawnSize());
    return picture;
}

void Picture::prepareMetafiles() {
    prepareMetafileConverters();
    // Text in each family and style, and in none, through the SVG renderer as a metafile is
    // drawn: Qt keeps every face it opened for the process. Cyrillic brings in whatever font
    // fills what a family lacks.
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
                     R"(<text y="8">Aa Яя</text>)";
    for (const char* family : kMetafileFamilies) {
        for (const char* weight : {"normal", "bold"}) {
            for (const char* style : {"normal", "italic"}) {
                svg += QByteArray(R"(<text y="8" font-size="8" font-family=")") + family +
                       R"(" font-weight=")" + weight + R"(" font-style=")" + style +
                       R"(">Aa Яя</text>)";
            }
        }
    }
    svg += "</svg>";
    QSvgRenderer renderer(svg);
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    renderer.render(&painter);
}

Picture Picture::fromMetafile(const MetafileSvg& metafile, PixelSize box) {
    // The array borrows the string's bytes, so the metafile must outlive this local renderer.
    QSvgRenderer renderer(
        QByteArray::fromRawData(metafile.svg.data(), static_cast<qsizetype>(metafile.svg.size())));
    if (!renderer.isValid()) {
        metafileNotValid();
    }
    Picture picture;
    picture.box_ = box;
    picture.natural_ = metafile.size;
    picture.decoded_ = picture.drawnSize();
    // Drawn straight at the size it is shown, over transparency, so the window shows around it.
    picture.drawn_ = transparentImage(picture.drawnSize());
    QPainter painter(&picture.drawn_);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(toQSize(picture.drawnSize()))));
    return picture;
}

Picture Picture::fromJpeg(PictureBytes file, PixelSize box) {
    Picture picture;
    picture.box_ = box;
    // Read before the move empties the file; a bad header throws here, before a decode is pending.
    picture.natural_ = readJpegHeader(file);
    picture.jpeg_ = std::move(file);
    picture.jpegPending_ = true;
    return picture;
}

const QImage& Picture::pixels() {
    if (jpegPending_) {
        // Cleared first, so the decode is tried only once, even if it throws.
        jpegPending_ = false;
        decodeJpeg();
    }
    return drawn_;
}

void Picture::decodeJpeg() {
    const PixelSize drawn = drawnSize();
    // A 3000 × 2000 photo in a 297 × 329 box is drawn at 297 × 198; one eighth gives 375 × 250,
    // which covers it, so the scale is 1. The qualified name is needed because the member hides
    // the free function.
    JpegPixels decoded = tovrin::picture::decodeJpeg(jpeg_, jpegScaleFor(natural_, drawn));
    // Swapping with an empty temporary frees the file's memory at once, where clear() would keep
    // the capacity.
    PictureBytes().swap(jpeg_);
    failure_ = decoded.failure;
    decoded_ = decoded.size;
    // With no decoded size there is nothing to scale, yet callers still get an image of the drawn
    // size.
    if (decoded.size.width <= 0 || decoded.size.height <= 0) {
        drawn_ = transparentImage(drawn);
        return;
    }
    // Rows the decoder did not reach are zero: transparent, which is valid premultiplied.
    const QImage view(reinterpret_cast<const uchar*>(decoded.argb.data()), decoded.size.width,
                      decoded.size.height, decoded.size.width * 4,
                      QImage::Format_ARGB32_Premultiplied);
    drawn_ = fitted(view, drawn);
}

}  // namespace tovrin::picture
