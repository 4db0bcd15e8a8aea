// SPDX-License-Identifier: GPL-2.0-or-later
// A JPEG made fit to share: whatever metadata a camera or an editor put in it, in whatever valid
// marker layout, the page gets the file as it would be without it; a file whose markers cannot
// be walked is not passed on.
#include <QTest>
#include <vector>

#include "jpeg_metadata.h"
#include "picture_fixtures.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const QByteArray& data) {
    return {data.begin(), data.end()};
}

// A segment: its marker, its length, and `body`.
QByteArray segment(unsigned char marker, const QByteArray& body) {
    const qsizetype length = body.size() + 2;
    QByteArray bytes("\xFF");
    bytes += char(marker);
    bytes += char(length >> 8);
    bytes += char(length & 0xFF);
    return bytes + body;
}

// Exif whose first image says the camera was turned (orientation 6), with a camera's serial.
QByteArray turnedExif(const QByteArray& header) {
    return segment(0xE1, header +
                             QByteArray::fromHex("49492a000800000002001201030001000000060000003"
                                                 "1a40200080000002600000000000000") +
                             "SECRET-SERIAL");
}

const QByteArray kPlain = tovrin::test::jpegFile({48, 32}, QColor(200, 40, 90));

// The plain file with `extra` right after its start of image.
QByteArray afterStart(const QByteArray& extra) {
    return kPlain.left(2) + extra + kPlain.mid(2);
}

}  // namespace

class TestJpegMetadata : public QObject {
    Q_OBJECT

private slots:
    void metadataIsLeftOut_data() {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::newRow("none") << kPlain;
        QTest::newRow("Exif turned, with a serial")
            << afterStart(turnedExif(QByteArray("Exif\0\0", 6)));
        QTest::newRow("Exif behind fill bytes")
            << afterStart(QByteArray("\xFF\xFF\xFF", 3) + turnedExif(QByteArray("Exif\0\0", 6)));
        QTest::newRow("Exif with an odd header")
            << afterStart(turnedExif(QByteArray("Exif\0\xFF", 6)));
        QTest::newRow("XMP") << afterStart(segment(
            0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + "<x>SECRET-PLACE</x>"));
        QTest::newRow("ICC profile")
            << afterStart(segment(0xE2, QByteArray("ICC_PROFILE\0\1\1", 14) + "SECRET-DEVICE"));
        QTest::newRow("IPTC") << afterStart(
            segment(0xED, QByteArray("Photoshop 3.0\0", 14) + "SECRET-AUTHOR"));
        QTest::newRow("a comment") << afterStart(segment(0xFE, "SECRET-COMMENT"));
        QTest::newRow("a comment after the scan")
            << kPlain.chopped(2) + segment(0xFE, "SECRET-COMMENT") + kPlain.right(2);
        QTest::newRow("bytes after the end") << kPlain + "SECRET-TRAILER";
    }

    // What is left is the plain file, byte for byte.
    void metadataIsLeftOut() {
        QFETCH(QByteArray, jpeg);
        const auto shared = tovrin::web::jpegWithoutMetadata(bytesOf(jpeg));
        QVERIFY(shared.has_value());
        QCOMPARE(*shared, bytesOf(kPlain));
    }

    // A JFIF header keeps its meaning and loses its thumbnail; Adobe's colour transform stays.
    void whatDecodingReadsStays() {
        const QByteArray jfifWithThumbnail =
            segment(0xE0, QByteArray::fromHex("4a46494600010101004800480001") + "RGB");
        const QByteArray adobe = segment(0xEE, QByteArray::fromHex("41646f62650064000000000001"));
        const auto shared = tovrin::web::jpegWithoutMetadata(
            bytesOf(kPlain.left(2) + jfifWithThumbnail + adobe + kPlain.mid(2)));
        QVERIFY(shared.has_value());
        const QByteArray expected =
            kPlain.left(2) + segment(0xE0, QByteArray::fromHex("4a46494600010101004800480000")) +
            adobe + kPlain.mid(2);
        QCOMPARE(*shared, bytesOf(expected));
    }

    void aFileThatCannotBeWalkedIsNotPassedOn_data() {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::newRow("cut in its scan") << kPlain.left(kPlain.size() - 40);
        QTest::newRow("a segment past the end") << afterStart(QByteArray::fromHex("ffe17fff00"));
        QTest::newRow("bytes between segments") << afterStart("xy");
        QTest::newRow("not a JPEG") << QByteArray::fromHex("89504e470d0a1a0a");
        QTest::newRow("empty") << QByteArray();
    }
    void aFileThatCannotBeWalkedIsNotPassedOn() {
        QFETCH(QByteArray, jpeg);
        QVERIFY(!tovrin::web::jpegWithoutMetadata(bytesOf(jpeg)).has_value());
    }
};

QTEST_APPLESS_MAIN(TestJpegMetadata)
#include "test_jpeg_metadata.moc"
