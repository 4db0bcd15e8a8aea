// SPDX-License-Identifier: GPL-2.0-or-later
// A JPEG marked upright for a browser: only the orientation's two bytes change, in either byte
// order, and a file whose Exif block lies about its sizes is left whole and read within bounds.
#include <QTest>
#include <vector>

#include "jpeg_orientation.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes fromHex(const char* hex) {
    const QByteArray bytes = QByteArray::fromHex(hex);
    return {bytes.begin(), bytes.end()};
}

// A start of image, an APP1 block of `tiff` behind the Exif header, and a start of scan.
Bytes jpegWithExif(const char* tiff) {
    const Bytes body = fromHex(tiff);
    const std::size_t length = body.size() + 8;
    Bytes jpeg = fromHex("ffd8ffe1");
    jpeg.push_back(static_cast<unsigned char>(length >> 8));
    jpeg.push_back(static_cast<unsigned char>(length & 0xFF));
    for (const char c : {'E', 'x', 'i', 'f', '\0', '\0'}) {
        jpeg.push_back(static_cast<unsigned char>(c));
    }
    jpeg.insert(jpeg.end(), body.begin(), body.end());
    const Bytes scan = fromHex("ffda000801010000");
    jpeg.insert(jpeg.end(), scan.begin(), scan.end());
    return jpeg;
}

}  // namespace

class TestJpegOrientation : public QObject {
    Q_OBJECT

private slots:
    void markedUpright_data() {
        QTest::addColumn<Bytes>("jpeg");
        QTest::addColumn<Bytes>("expected");
        // Little-endian, orientation 6 as the second of two entries.
        QTest::newRow("Intel order")
            << jpegWithExif(
                   "49492a000800000002000f01020001000000410000001201030001000000060000000000"
                   "0000")
            << jpegWithExif(
                   "49492a000800000002000f01020001000000410000001201030001000000010000000000"
                   "0000");
        QTest::newRow("Motorola order")
            << jpegWithExif("4d4d002a000000080001011200030000000100080000000000000000")
            << jpegWithExif("4d4d002a000000080001011200030000000100010000000000000000");
        const std::vector<const char*> untouched{
            // An orientation that is not a SHORT.
            "49492a0008000000010012010400010000000600000000000000",
            // More entries claimed than the block holds.
            "49492a000800000064001201030001000000060000",
            // The first image's entries past the block's end.
            "49492a00ffffff7f",
            // Neither byte order.
            "58582a0008000000010012010300010000000600000000000000",
        };
        for (const char* tiff : untouched) {
            QTest::newRow(tiff) << jpegWithExif(tiff) << jpegWithExif(tiff);
        }
        Bytes lying = jpegWithExif("49492a0008000000010012010300010000000600000000000000");
        lying[4] = 0x7F;  // the APP1 block claims to run past the file
        QTest::newRow("block past the file") << lying << lying;
        const Bytes plain = fromHex("ffd8ffe000104a46494600010100000100010000ffda0008");
        QTest::newRow("no Exif") << plain << plain;
        QTest::newRow("not a JPEG") << fromHex("89504e47") << fromHex("89504e47");
        QTest::newRow("empty") << Bytes{} << Bytes{};
    }

    void markedUpright() {
        QFETCH(Bytes, jpeg);
        QFETCH(Bytes, expected);
        tovrin::web::markJpegUpright(jpeg);
        QCOMPARE(jpeg, expected);
    }
};

QTEST_APPLESS_MAIN(TestJpegOrientation)
#include "test_jpeg_orientation.moc"
