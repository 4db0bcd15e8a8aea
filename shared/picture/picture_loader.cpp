// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_loader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QList>
#include <algorithm>
#include <string>

#include "bitmap_check.h"
#include "failures.h"
#include "metafile_svg.h"
#include "picture_texts.h"

namespace tovrin::picture {
namespace {

// Qt refuses images over 256 MiB by default; the side limit already bounds what we accept, and a
// 16384 × 16384 bitmap at 32 bits takes 1 GiB.
constexpr int kImageAllocationMiB = 1025;

// Qt keeps a palette as short as the file gives it, while a pixel may still index past its end,
// and converting such an image reads past the table. Indexes past the file's palette are black.
QImage withFullColourTable(QImage image) {
    const int needed = image.format() == QImage::Format_Indexed8 ? 256 : image.depth() == 1 ? 2 : 0;
    if (image.colorCount() < needed) {
        QList<QRgb> table = image.colorTable();
        while (table.size() < needed) {
            table.append(qRgb(0, 0, 0));
        }
        image.setColorTable(table);
    }
    return image;
}

// One image of the file through Qt's reader for the format.
QImage readImage(const PictureBytes& file, const char* format, int index,
                 std::string_view notValid) {
    QImageReader::setAllocationLimit(
        std::max(QImageReader::allocationLimit(), kImageAllocationMiB));
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                              static_cast<qsizetype>(file.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    QImage image;
    if (index == 0 || reader.jumpToImage(index)) {
        image = reader.read();
    }
    if (image.isNull()) {
        throw EInvalidGraphic(std::string(notValid));
    }
    return withFullColourTable(std::move(image));
}

}  // namespace

Picture loadPicture(std::string_view name) {
    const PictureType type = pictureTypeOf(name);
    return loadPictureBytes(type, readPictureFile(name));
}

Picture loadPictureBytes(PictureType type, PictureBytes file, PixelSize box) {
    switch (type) {
        case PictureType::Bitmap:
            checkBitmap(file);
            return Picture::fromImage(readImage(file, "bmp", 0, texts::kBitmapNotValid), box);
        case PictureType::Icon:
            return Picture::fromImage(
                readImage(file, "ico", checkIcon(file).index, texts::kIconNotValid), box);
        case PictureType::Metafile:
            return Picture::fromMetafile(metafileToSvg(file), box);
        case PictureType::Jpeg:
            break;
    }
    return Picture::fromJpeg(std::move(file), box);
}

}  // namespace tovrin::picture
