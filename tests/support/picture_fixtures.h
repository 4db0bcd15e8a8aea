// SPDX-License-Identifier: GPL-2.0-or-later
// Picture files the picture suites write themselves: each type made whole, and the byte edits
// that break them.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace tovrin::test {

// Through Qt's writers: one colour all over.
QByteArray bitmapFile(QSize size, QColor colour);
QByteArray iconFile(QSize size, QColor colour);
QByteArray jpegFile(QSize size, QColor colour);
QByteArray pngFile(QSize size, QColor colour);
// 16 bits a channel: Qt reads it as 64 bits a pixel.
QByteArray deepPngFile(QSize size, QColor colour);
// The PNG's header claims `size`; the data stays as it was.
QByteArray withPngSize(QByteArray png, QSize size);
// An animated WebP of `frames` frames, each a lossy still of the colour at `frame` on the canvas.
QByteArray animatedWebpFile(QSize canvas, QColor colour, QRect frame, int frames = 2);
// An icon file whose one image is a PNG, as newer icons are.
QByteArray pngIconFile(QSize size, QColor colour);
// The same with a black 8-bit grey PNG written by hand, however large: its rows of zeros
// compress to a thousandth of their size.
QByteArray greyPngIconFile(QSize size);

// A 4-bit run-length bitmap of a few bytes, however large: its only code ends the bitmap, so
// every pixel takes the palette's first colour.
QByteArray rle4BitmapFile(QSize size, QColor colour);

// An uncompressed 8-bit bitmap one row high: its palette and the palette index of each pixel.
QByteArray indexedBitmapRow(const QList<QRgb>& palette, const QByteArray& indices);

// Written by hand, a few records: a rectangle of the colour filling the picture, and a text, when
// given, in black at the top left, as high as half the picture, in the family and weight.
QByteArray enhancedMetafile(QSize size, QColor colour, const QString& text = {},
                            const QString& family = "Arial", int weight = 400);
// The enhanced metafile with a description (UTF-16LE bytes) at the end of its header record.
QByteArray withEmfDescription(const QByteArray& emf, const QByteArray& utf16);
// A text (Windows-1251) is written at the top-left in a small font. A 24-bit bitmap of the colour,
// when its size is given, is stretched over the picture; one of over a megabyte is an 8-bit
// run-length bitmap of a few bytes instead, whose one code ends it.
QByteArray placeableMetafile(QSize size, QColor colour, const QByteArray& text = {},
                             QSize bitmap = {});

// JPEG edits.
QByteArray withJpegWidth(QByteArray jpeg, int width);
// The frame header claims `size`; the data stays as it was.
QByteArray withJpegSize(QByteArray jpeg, QSize size);
QByteArray withoutQuantisationTables(const QByteArray& jpeg);
// The file cut just before its first table: no frame header follows.
QByteArray cutBeforeJpegTables(const QByteArray& jpeg);
// A second frame header after the image data, which the decoder meets only after the last row.
QByteArray withFrameHeaderAfterData(const QByteArray& jpeg);

// Little-endian field edits.
QByteArray withLe16(QByteArray bytes, int at, quint16 value);
QByteArray withLe32(QByteArray bytes, int at, quint32 value);

}  // namespace tovrin::test
