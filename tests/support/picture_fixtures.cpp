// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_fixtures.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tovrin::test {
namespace {

// Builds picture files as byte arrays in memory and makes damaged or altered copies of them. The
// simple formats go through Qt's image writers by way of saved; the others are put together field
// by field with the little-endian append helpers, and pngChunk supplies the big-endian PNG parts.
// Icon files are a 22-byte directory wrapped around a finished PNG. The JPEG edits first find
// their place by walking the marker segments, then patch, remove or insert bytes. The edits work
// on copies, so the caller's array stays as it was.
QByteArray saved(QSize size, QColor colour, const char* format, QImage::Format pixels) {
    QImage image(size, pixels);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The QByteArray makes this a comparison of text; two plain char pointers would compare
    // addresses. 95 is the JPEG quality, and -1 leaves the writer its default.
    image.save(&buffer, format, format == QByteArray("JPEG") ? 95 : -1);
    return bytes;
}

void appendLe16(QByteArray& bytes, quint16 value) {
    // Low byte first: 0x1234 is stored as 34 12.
    bytes.append(char(value & 0xFF)).append(char(value >> 8));
}

void appendLe32(QByteArray& bytes, quint32 value) {
    appendLe16(bytes, quint16(value & 0xFFFF));
    appendLe16(bytes, quint16(value >> 16));
}

// The values are signed so that picture sizes can be listed without casts. A constant above
// 0x7FFFFFFF needs a cast at the call, since braces refuse a narrowing conversion.
void appendLe32s(QByteArray& bytes, std::initializer_list<qint32> values) {
    for (const qint32 value : values) {
        appendLe32(bytes, quint32(value));
    }
}

quint32 colourRef(QColor colour) {
    // Red sits in the lowest byte, as in a Windows COLORREF: red 0x11, green 0x22, blue 0x33 give
    // 0x332211. QRgb has red and blue the other way round, so the two are not interchangeable.
    return quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
}

// Offsets point into the array that was walked; they go stale once bytes before them are added or
// removed.
struct Segment {
    unsigned char marker;
    int at;      // where its 0xFF is
    int length;  // marker and content
};

// The marker segments from the start of image up to the start of scan.
std::vector<Segment> jpegSegments(const QByteArray& jpeg) {
    std::vector<Segment> segments;
    // The start-of-image marker takes two bytes and has no length field, so the walk begins after
    // it.
    int at = 2;
    // Four bytes are needed to read a marker and its length. A byte other than 0xFF means the walk
    // is no longer at a segment, and the list ends there.
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const auto marker = uchar(jpeg[at + 1]);
        // The big-endian length field counts itself but not the two marker bytes: a field of 00 43
        // is 67, so the segment takes 69 bytes.
        const int length = 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
        segments.push_back({marker, at, length});
        // Compressed data without length fields follows the scan header, so the walk cannot go on.
        // The scan header itself is already in the list.
        if (marker == 0xDA) {
            break;
        }
        at += length;
    }
    return segments;
}

// Both ends of the marker range are included, and the earliest match in the file wins. With no
// match qFatal ends the test program, so callers need not check the result.
Segment firstSegment(const QByteArray& jpeg, unsigned char low, unsigned char high) {
    for (const Segment& segment : jpegSegments(jpeg)) {
        if (segment.marker >= low && segment.marker <= high) {
            return segment;
        }
    }
    qFatal("no such JPEG segment");
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is mixed in only when a 1 is shifted out.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers the type and the data. An empty IEND
// therefore has length 0 but still a checksum over its four letters.
QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk;
    const quint32 length = qToBigEndian(quint32(data.size()));
    chunk.append(reinterpret_cast<const char*>(&length), 4);
    const QByteArray typed = QByteArray(type) + data;
    const quint32 crc = qToBigEndian(crc32(typed));
    return chunk + typed + QByteArray(reinterpret_cast<const char*>(&crc), 4);
}

QByteArray iconHolding(QSize size, const QByteArray& png) {
    QByteArray file;
    // Directory header: reserved 0, type 1 for an icon, one image.
    appendLe16(file, 0);
    appendLe16(file, 1);
    appendLe16(file, 1);
    // Each side has one byte, and 0 stands for 256: 256 & 0xFF is 0. Larger sides wrap, 300
    // becoming 44, while the PNG inside keeps the full size. The two zeros are the palette count
    // and a reserved byte.
    file.append(char(size.width() & 0xFF)).append(char(size.height() & 0xFF)).append(2, '\0');
    appendLe16(file, 1);   // planes
    appendLe16(file, 32);  // bits
    appendLe32(file, quint32(png.size()));
    // The image starts right after the 6-byte header and the single 16-byte entry, at offset 22.
    appendLe32(file, 6 + 16);
    return file + png;
}

}  // namespace

QByteArray bitmapFile(QSize size, QColor colour) {
    return saved(size, colour, "BMP", QImage::Format_RGB32);
}

QByteArray iconFile(QSize size, QColor colour) {
    return saved(size, colour, "ICO", QImage::Format_ARGB32);
}

QByteArray jpegFile(QSize size, QColor colour) {
    return saved(size, colour, "JPEG", QImage::Format_RGB32);
}

QByteArray pngFile(QSize size, QColor colour) {
    return saved(size, colour, "PNG", QImage::Format_RGB32);
}

QByteArray deepPngFile(QSize size, QColor colour) {
    return saved(size, colour, "PNG", QImage::Format_RGBA64);
}

QByteArray withPngSize(QByteArray png, QSize size) {
    QByteArray sides;
    for (const int side : {size.width(), size.height()}) {
        const quint32 big = qToBigEndian(quint32(side));
        sides.append(reinterpret_cast<const char*>(&big), 4);
    }
    // The IHDR chunk right after the signature: its length, type, the sides and the rest.
    const QByteArray header = sides + png.mid(24, 5);
    return png.replace(8, 25, pngChunk("IHDR", header));
}

QByteArray animatedWebpFile(QSize canvas, QColor colour, QRect frame, int frames) {
    const QByteArray still = saved(frame.size(), colour, "WEBP", QImage::Format_RGB32);
    // The still file's image chunks, after its RIFF header, go into each frame as they are.
    const QByteArray image = still.mid(12);
    const auto le24 = [](QByteArray& bytes, int value) {
        bytes.append(char(value & 0xFF)).append(char(value >> 8 & 0xFF)).append(char(value >> 16));
    };
    QByteArray body("WEBP");
    body += "VP8X";
    appendLe32(body, 10);
    appendLe32(body, 0x02);  // an animation
    le24(body, canvas.width() - 1);
    le24(body, canvas.height() - 1);
    body += "ANIM";
    appendLe32s(body, {6, 0});
    appendLe16(body, 0);  // loops for ever
    for (int i = 0; i < frames; ++i) {
        QByteArray anmf;
        le24(anmf, frame.x() / 2);
        le24(anmf, frame.y() / 2);
        le24(anmf, frame.width() - 1);
        le24(anmf, frame.height() - 1);
        le24(anmf, 100);    // milliseconds
        anmf.append('\0');  // blended, not disposed
        anmf += image;
        body += "ANMF";
        appendLe32(body, quint32(anmf.size()));
        body += anmf;
        if (anmf.size() % 2 != 0) {
            body.append('\0');
        }
    }
    QByteArray file("RIFF");
    appendLe32(file, quint32(body.size()));
    return file + body;
}

QByteArray pngIconFile(QSize size, QColor colour) {
    return iconHolding(size, pngFile(size, colour));
}

QByteArray greyPngIconFile(QSize size) {
    QByteArray header;
    for (const int side : {size.width(), size.height()}) {
        const quint32 big = qToBigEndian(quint32(side));
        header.append(reinterpret_cast<const char*>(&big), 4);
    }
    // The explicit length keeps the zero bytes, at which a plain string would end. With the two
    // sides before them they make the 13 bytes of IHDR.
    header.append("\x08\x00\x00\x00\x00", 5);  // 8 bits of grey, no interlace
    // Each row: filter type 0, then its pixels. qCompress puts the length before the zlib data.
    const QByteArray rows(qsizetype(size.width() + 1) * size.height(), '\0');
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) +
                           pngChunk("IDAT", qCompress(rows, 9).mid(4)) + pngChunk("IEND", {});
    return iconHolding(size, png);
}

QByteArray indexedBitmapRow(const QList<QRgb>& palette, const QByteArray& indices) {
    constexpr quint32 kHeaders = 14 + 40;
    QByteArray row = indices;
    // Bitmap rows fill whole groups of four bytes: 5 indices get 3 zeros. The outer remainder
    // turns a padding of 4 into 0 when the row already fits.
    row.append((4 - row.size() % 4) % 4, '\0');
    // Pixels follow the two headers and the palette: two colours put them at 54 + 8 = 62.
    const auto pixelsAt = quint32(kHeaders + 4 * palette.size());
    QByteArray file("BM");
    appendLe32s(file, {qint32(pixelsAt + row.size()), 0, qint32(pixelsAt)});
    // The width comes from the indices before padding, so the padding is not shown as pixels.
    appendLe32s(file, {40, qint32(indices.size()), 1});
    appendLe16(file, 1);  // planes
    appendLe16(file, 8);  // bits
    appendLe32s(file, {0, qint32(row.size()), 2835, 2835, qint32(palette.size()), 0});
    for (const QRgb colour : palette) {
        // The mask drops QRgb's alpha, leaving the entry's fourth byte zero.
        appendLe32(file, colour & 0xFFFFFF);  // blue, green, red, 0
    }
    return file + row;
}

QByteArray rle4BitmapFile(QSize size, QColor colour) {
    constexpr quint32 kHeaders = 14 + 40, kPalette = 16 * 4;
    const QByteArray endOfBitmap("\x00\x01", 2);
    QByteArray file("BM");
    // The pixel data starts at 54 + 64 = 118, and its two bytes make a file of 120, whatever size
    // the header claims.
    appendLe32s(file,
                {qint32(kHeaders + kPalette + endOfBitmap.size()), 0, qint32(kHeaders + kPalette)});
    appendLe32s(file, {40, size.width(), size.height()});
    appendLe16(file, 1);                                                    // planes
    appendLe16(file, 4);                                                    // bits
    appendLe32s(file, {2, qint32(endOfBitmap.size()), 2835, 2835, 16, 0});  // BI_RLE4
    appendLe32(file, colour.rgb() & 0xFFFFFF);
    // The other 15 of the 16 palette entries stay black.
    file.append(QByteArray(kPalette - 4, '\0'));
    return file + endOfBitmap;
}

QByteArray enhancedMetafile(QSize size, QColor colour, const QString& text, const QString& family,
                            int weight) {
    QByteArray records;
    // EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, the stock NULL_PEN, EMR_RECTANGLE.
    appendLe32s(records, {39, 24, 1, 0, qint32(colourRef(colour)), 0});
    appendLe32s(records, {37, 12, 1});
    appendLe32s(records, {37, 12, qint32(0x80000008)});
    appendLe32s(records, {43, 24, 0, 0, size.width(), size.height()});
    int count = 5;
    if (!text.isEmpty()) {
        // EMR_EXTCREATEFONTINDIRECTW: a LOGFONTW as high as half the picture, Cyrillic.
        QByteArray font;
        appendLe32s(font, {-size.height() / 2, 0, 0, 0, weight});
        font += QByteArray("\0\0\0\xCC\0\0\0\0", 8);
        QByteArray face(64, '\0');
        for (int i = 0; i < std::min<int>(family.size(), 31); ++i) {
            face[2 * i] = char(family[i].unicode() & 0xFF);
            face[2 * i + 1] = char(family[i].unicode() >> 8);
        }
        font += face;
        appendLe32s(records, {82, qint32(12 + font.size()), 2});
        records += font;
        appendLe32s(records, {37, 12, 2});
        appendLe32s(records, {18, 12, 1});  // EMR_SETBKMODE TRANSPARENT
        appendLe32s(records, {24, 12, 0});  // EMR_SETTEXTCOLOR black
        // EMR_EXTTEXTOUTW at the top left: its bounds, graphics mode and scales, then the text
        // record, its UTF-16 characters and their advances.
        QByteArray characters;
        for (const QChar c : text) {
            appendLe16(characters, c.unicode());
        }
        characters.append((4 - characters.size() % 4) % 4, '\0');
        constexpr int kTextRecord = 76;
        QByteArray out;
        appendLe32s(out, {0, 0, size.width(), size.height(), 1, 0, 0});
        appendLe32s(out, {2, 2, qint32(text.size()), kTextRecord, 0, 0, 0, -1, -1,
                          qint32(kTextRecord + characters.size())});
        out += characters;
        for (qsizetype i = 0; i < text.size(); ++i) {
            appendLe32(out, quint32(size.height() / 3));
        }
        appendLe32s(records, {84, qint32(8 + out.size())});
        records += out;
        count += 5;
    }
    appendLe32s(records, {14, 20, 0, 16, 20});  // EMR_EOF
    constexpr int kHeader = 88;

    QByteArray file;
    appendLe32s(file, {1, kHeader});
    appendLe32s(file, {0, 0, size.width() - 1, size.height() - 1});  // bounds, device pixels
    // The frame in hundredths of a millimetre, at 96 pixels to the inch.
    appendLe32s(file, {0, 0, size.width() * 2540 / 96, size.height() * 2540 / 96});
    appendLe32s(file, {0x464D4520, 0x10000, qint32(kHeader + records.size()), count});
    appendLe16(file, text.isEmpty() ? 2 : 3);  // handles
    appendLe16(file, 0);
    appendLe32s(file, {0, 0, 0});               // description, palette
    appendLe32s(file, {1920, 1080, 508, 286});  // reference device: pixels, millimetres
    return file + records;
}

// Expects the plain 88-byte header that enhancedMetafile writes, since the offsets are fixed. The
// description goes between that header and the next record, and becomes part of the header record.
// Ten bytes of text are padded to 12: the header length becomes 100, the character count stays 5
// and the description's offset is 88.
QByteArray withEmfDescription(const QByteArray& emf, const QByteArray& utf16) {
    constexpr int kHeader = 88;
    QByteArray file = emf;
    QByteArray description = utf16;
    description.append((4 - description.size() % 4) % 4, '\0');
    file.insert(kHeader, description);
    file = withLe32(file, 4, quint32(kHeader + description.size()));
    file = withLe32(file, 48, quint32(file.size()));
    file = withLe32(file, 60, quint32(utf16.size() / 2));
    return withLe32(file, 64, kHeader);
}

QByteArray placeableMetafile(QSize size, QColor colour, const QByteArray& text, QSize bitmap) {
    QByteArray records;
    int largest = 0;
    auto bytesRecord = [&records, &largest](quint16 function, QByteArray content) {
        if (content.size() % 2 != 0) {
            content.append('\0');
        }
        // Sizes are in 16-bit words: two for the size field, one for the function and then the
        // content. SETWINDOWORG with its two words comes to 5. The largest such size goes into the
        // file header later.
        const int words = 3 + int(content.size() / 2);
        largest = std::max(largest, words);
        appendLe32(records, quint32(words));
        appendLe16(records, function);
        records += content;
    };
    auto record = [&bytesRecord](quint16 function, std::initializer_list<quint16> words) {
        QByteArray content;
        for (const quint16 word : words) {
            appendLe16(content, word);
        }
        bytesRecord(function, content);
    };
    const auto width = quint16(size.width()), height = quint16(size.height());
    const quint32 colourWord = colourRef(colour);
    record(0x020B, {0, 0});           // SETWINDOWORG y, x
    record(0x020C, {height, width});  // SETWINDOWEXT y, x
    record(0x02FC, {0, quint16(colourWord & 0xFFFF), quint16(colourWord >> 16), 0});  // brush
    // Objects are numbered by creation, from 0: brush 0, pen 1, and the font, when there is one,
    // 2. Creating them in another order would make these selections pick the wrong object.
    record(0x012D, {0});                    // SELECTOBJECT brush
    record(0x02FA, {5, 0, 0, 0, 0});        // CREATEPENINDIRECT PS_NULL
    record(0x012D, {1});                    // SELECTOBJECT pen
    record(0x041B, {height, width, 0, 0});  // RECTANGLE bottom, right, top, left
    int objects = 2;
    if (!text.isEmpty()) {
        // CREATEFONTINDIRECT: 10 units high, normal weight, Cyrillic character set, "Arial".
        QByteArray font;
        // A negative height asks for the height of the characters, without the cell's extra
        // leading.
        for (const quint16 value :
             {quint16(-10), quint16(0), quint16(0), quint16(0), quint16(400)}) {
            appendLe16(font, value);
        }
        // The length of 8 keeps the zero bytes around the character set 0xCC. The face name fills
        // a fixed field of 32 bytes.
        font += QByteArray("\0\0\0\xCC\0\0\0\0", 8) + QByteArray("Arial").leftJustified(32, '\0');
        bytesRecord(0x02FB, font);
        record(0x012D, {2});
        QByteArray textOut;
        // The count is the text's true length, before padding: 5 letters are stored as count 5 and
        // 6 bytes.
        appendLe16(textOut, quint16(text.size()));
        textOut += text;
        if (text.size() % 2 != 0) {
            textOut.append('\0');
        }
        appendLe16(textOut, 2);  // y, x
        appendLe16(textOut, 2);
        bytesRecord(0x0521, textOut);
        objects = 3;
    }
    // A default QSize is -1 by -1 and so not valid, which leaves the bitmap out.
    if (bitmap.isValid()) {
        // STRETCHDIB, SRCCOPY, RGB colours: the source, then the destination (height, width,
        // y, x), then a 24-bit bitmap's header and a few bytes of its pixels.
        QByteArray stretch;
        appendLe32(stretch, 0x00CC0020);
        appendLe16(stretch, 0);
        for (const quint16 value : {quint16(bitmap.height()), quint16(bitmap.width()), quint16(0),
                                    quint16(0), height, width, quint16(0), quint16(0)}) {
            appendLe16(stretch, value);
        }
        // Rows are rounded up to four bytes: 5 pixels take 15, stored as 16. The 64-bit arithmetic
        // lets huge claimed sizes be measured without overflow.
        const qint64 rowBytes = (qint64(bitmap.width()) * 3 + 3) / 4 * 4;
        const qint64 pixelBytes = rowBytes * bitmap.height();
        // Exactly 1 MiB still counts as small. At 1024 pixels wide a row is 3072 bytes, so 341
        // rows are written in full and 342 are not.
        const bool small = pixelBytes <= (1 << 20);
        appendLe32s(stretch, {40, bitmap.width(), bitmap.height()});
        appendLe16(stretch, 1);               // planes
        appendLe16(stretch, small ? 24 : 8);  // bits
        // A large one: run-length coded, one palette colour, its only code the end.
        appendLe32s(stretch, {small ? 0 : 1, 0, 2835, 2835, small ? 0 : 1, 0});
        if (small) {
            QByteArray row;
            for (int x = 0; x < bitmap.width(); ++x) {
                row.append(char(colour.blue()))
                    .append(char(colour.green()))
                    .append(char(colour.red()));
            }
            row.append(QByteArray(int(rowBytes) - row.size(), '\0'));
            // The rows are all alike, so the bottom-up order of a bitmap does not matter here.
            stretch += row.repeated(bitmap.height());
        } else {
            appendLe32(stretch, colourWord);
            stretch.append("\x00\x01", 2);
        }
        bytesRecord(0x0F43, stretch);
    }
    record(0x0000, {});  // EOF

    QByteArray file;
    appendLe32(file, 0x9AC6CDD7);
    appendLe16(file, 0);
    // Left, top, right and bottom of the picture, then 96 units to the inch, so one unit is one
    // pixel at that resolution.
    for (const quint16 value : {quint16(0), quint16(0), width, height, quint16(96)}) {
        appendLe16(file, value);
    }
    appendLe32(file, 0);
    quint16 checksum = 0;
    // The checksum is the XOR of the ten words before it, so it must be taken once those 20 bytes
    // are complete and before it is appended.
    for (int i = 0; i < 20; i += 2) {
        checksum ^= qFromLittleEndian<quint16>(file.constData() + i);
    }
    appendLe16(file, checksum);
    // The metafile header: in memory, 9 header words, version 3, size in words, 2 objects.
    appendLe16(file, 1);
    appendLe16(file, 9);
    appendLe16(file, 0x300);
    // Counts the 18-byte metafile header and the records, but not the 22-byte placeable header
    // before them.
    appendLe32(file, quint32((18 + records.size()) / 2));
    appendLe16(file, quint16(objects));
    appendLe32(file, quint32(largest));
    appendLe16(file, 0);
    return file + records;
}

// In a frame header the height is at offset 5 and the width at 7, after marker, length and
// precision, high byte first: 800 is 03 20. Neither can exceed 65535. The markers C0 to C2 are the
// baseline, extended and progressive frames.
QByteArray withJpegSize(QByteArray jpeg, QSize size) {
    const Segment frame = firstSegment(jpeg, 0xC0, 0xC2);
    jpeg[frame.at + 5] = char(size.height() >> 8);
    jpeg[frame.at + 6] = char(size.height() & 0xFF);
    return withJpegWidth(jpeg, size.width());
}

QByteArray withJpegWidth(QByteArray jpeg, int width) {
    const Segment frame = firstSegment(jpeg, 0xC0, 0xC2);
    jpeg[frame.at + 7] = char(width >> 8);
    jpeg[frame.at + 8] = char(width & 0xFF);
    return jpeg;
}

QByteArray withoutQuantisationTables(const QByteArray& jpeg) {
    QByteArray result = jpeg;
    const std::vector<Segment> segments = jpegSegments(jpeg);
    // Removing from the back keeps the offsets of the earlier segments right, as they were all
    // taken from the unedited file.
    for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
        if (segment->marker == 0xDB) {
            result.remove(segment->at, segment->length);
        }
    }
    return result;
}

QByteArray cutBeforeJpegTables(const QByteArray& jpeg) {
    return jpeg.left(firstSegment(jpeg, 0xDB, 0xDB).at);
}

QByteArray withFrameHeaderAfterData(const QByteArray& jpeg) {
    const Segment frame = firstSegment(jpeg, 0xC0, 0xC2);
    // The insertion below counts back two bytes, which is right only if the file ends with the
    // end-of-image marker.
    Q_ASSERT(jpeg.endsWith("\xFF\xD9"));
    QByteArray result = jpeg;
    result.insert(result.size() - 2, jpeg.mid(frame.at, frame.length));
    return result;
}

// The bytes come by value, so the caller's array is untouched and the result must be taken. The
// offset must leave room for the whole field, here two bytes.
QByteArray withLe16(QByteArray bytes, int at, quint16 value) {
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

QByteArray withLe32(QByteArray bytes, int at, quint32 value) {
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

}  // namespace tovrin::test
