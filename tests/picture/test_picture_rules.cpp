// SPDX-License-Identifier: GPL-2.0-or-later
// The picture control's plain rules: the extension and type table, the fitting into obl, the DCT
// scale a JPEG is decoded at, and the colours of CMYK JPEGs.
// libjpeg's header needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <QTest>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "failures.h"
#include "jpeg_decoder.h"
#include "jpeg_scale.h"
#include "libjpeg_files.h"
#include "picture_fit.h"
#include "picture_fixtures.h"
#include "picture_types.h"

using tovrin::picture::PictureType;
using tovrin::picture::PixelSize;

// Registers the optional type with Qt's meta-type system, because the type column of
// typeTableIgnoresLetterCase_data passes through it on its way to QFETCH. The macro has to stand
// at global scope, ahead of its first use.
Q_DECLARE_METATYPE(std::optional<PictureType>)

namespace {

// The picture code has its own size type, while the tables and comparisons use QSize, which
// QCOMPARE can print when a row fails. This helper and the next convert at that border without
// changing a value.
QSize toQSize(PixelSize size) {
    return {size.width, size.height};
}

PixelSize toPixelSize(QSize size) {
    return {size.width(), size.height()};
}

}  // namespace

// Checks the picture rules as plain function calls, with no control or window. QTest runs a slot
// named X_data first and then X once for each row it added, so a new case is normally just a new
// row. The JPEG slots build their files in memory, some with a header claiming far more pixels
// than were encoded, so that size limits can be tried on small files.
class TestPictureRules : public QObject {
    Q_OBJECT

private slots:
    void extensionIsAfterTheLastPointOfTheFileName_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("extension");
        QTest::newRow("plain") << QByteArray("photo.jpg") << QByteArray("jpg");
        QTest::newRow("letter case kept") << QByteArray("Photo.JpEg") << QByteArray("JpEg");
        QTest::newRow("last point counts") << QByteArray("a.b.bmp") << QByteArray("bmp");
        QTest::newRow("no point") << QByteArray("photo") << QByteArray();
        // Nothing after the point and no point at all give the same expected value, as a null
        // QByteArray compares equal to an empty one.
        QTest::newRow("ends in a point") << QByteArray("photo.") << QByteArray();
        // The blank stays part of the extension, and the type table below has no entry for "jpg ",
        // so such a name ends up with no picture type.
        QTest::newRow("trailing blank kept") << QByteArray("photo.jpg ") << QByteArray("jpg ");
        QTest::newRow("point in a folder, backslash")
            << QByteArray("album.v2\\photo") << QByteArray();
        QTest::newRow("point in a folder, slash") << QByteArray("album.v2/photo") << QByteArray();
        // A colon ends the folder part just as a slash or backslash does. The file name here is
        // "photo", which has no point, so the "d" is not taken for an extension.
        QTest::newRow("colon after the point") << QByteArray("disk.d:photo") << QByteArray();
        QTest::newRow("point in a folder and the file")
            << QByteArray("album.v2\\photo.ico") << QByteArray("ico");
        QTest::newRow("only an extension") << QByteArray(".emf") << QByteArray("emf");
        QTest::newRow("empty name") << QByteArray() << QByteArray();
        // Bytes above 0x7F must come back unchanged, since names are handled as single bytes and
        // not as UTF-8.
        QTest::newRow("Windows-1251 letters")
            << QByteArray("\xF4\xEE\xF2\xEE.\xE1\xEC\xEF") << QByteArray("\xE1\xEC\xEF");
    }
    void extensionIsAfterTheLastPointOfTheFileName() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, extension);
        // Held in a named variable because the result is a string_view: if it points into the
        // name, the name has to live until the comparison is done.
        const std::string text = name.toStdString();
        const std::string_view found = tovrin::picture::pictureExtension(text);
        // A view has no closing NUL to rely on, so the bytes are copied by pointer and length.
        QCOMPARE(QByteArray(found.data(), qsizetype(found.size())), extension);
    }

    void typeTableIgnoresLetterCase_data() {
        QTest::addColumn<QByteArray>("extension");
        QTest::addColumn<std::optional<PictureType>>("type");
        // A typed empty optional, since QTest requires a value to have exactly the type its column
        // was declared with. A bare std::nullopt would have a type of its own.
        const std::optional<PictureType> none;
        QTest::newRow("bmp") << QByteArray("bmp") << std::optional(PictureType::Bitmap);
        QTest::newRow("BMP") << QByteArray("BMP") << std::optional(PictureType::Bitmap);
        QTest::newRow("ico") << QByteArray("Ico") << std::optional(PictureType::Icon);
        QTest::newRow("wmf") << QByteArray("wmf") << std::optional(PictureType::Metafile);
        QTest::newRow("emf") << QByteArray("EMF") << std::optional(PictureType::Metafile);
        QTest::newRow("jpg") << QByteArray("JPG") << std::optional(PictureType::Jpeg);
        QTest::newRow("jpeg") << QByteArray("jPeG") << std::optional(PictureType::Jpeg);
        QTest::newRow("png") << QByteArray("png") << none;
        // Near misses must give no type: the lookup compares the whole extension, so neither "jpe"
        // nor "jpg " may match as a part of a known one.
        QTest::newRow("jpe") << QByteArray("jpe") << none;
        QTest::newRow("jpg with a blank") << QByteArray("jpg ") << none;
        QTest::newRow("empty") << QByteArray() << none;
    }
    void typeTableIgnoresLetterCase() {
        QFETCH(QByteArray, extension);
        QFETCH(std::optional<PictureType>, type);
        // Two optionals are equal when both are empty or both hold the same type, so one check
        // serves the known and the unknown extensions.
        QVERIFY(tovrin::picture::pictureTypeFor(extension.toStdString()) == type);
    }

    void fittingKeepsSmallPicturesAndShrinksLargeOnesInProportion_data() {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("drawn");
        QTest::newRow("fits") << QSize(100, 100) << QSize(100, 100);
        QTest::newRow("exactly the box") << QSize(297, 329) << QSize(297, 329);
        // The width is the tighter side: 300 * 297 / 600 = 148.5, and the fraction is dropped.
        QTest::newRow("wide") << QSize(600, 300) << QSize(297, 148);
        // Here the height binds: 400 shrinks to 329, and 350 * 329 / 400 = 287.875 becomes 287.
        QTest::newRow("the default picture") << QSize(350, 400) << QSize(287, 329);
        // One pixel over on one side shrinks both sides: 100 * 297 / 298 = 99.66, cut to 99.
        QTest::newRow("one pixel too wide") << QSize(298, 100) << QSize(297, 99);
        QTest::newRow("one pixel too high") << QSize(100, 330) << QSize(99, 329);
        QTest::newRow("large photo") << QSize(6000, 4000) << QSize(297, 198);
        QTest::newRow("largest accepted") << QSize(16384, 16384) << QSize(297, 297);
        // In proportion the height would be 297 / 16384, which cuts to 0. A side is held at one
        // pixel or more, so the line does not vanish.
        QTest::newRow("a line keeps one pixel") << QSize(16384, 1) << QSize(297, 1);
    }
    void fittingKeepsSmallPicturesAndShrinksLargeOnesInProportion() {
        QFETCH(QSize, natural);
        QFETCH(QSize, drawn);
        QCOMPARE(toQSize(tovrin::picture::fitPictureSize(toPixelSize(natural))), drawn);
    }

    void jpegScaleIsTheSmallestThatCoversTheDrawnSize_data() {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<int>("eighths");
        QTest::addColumn<QSize>("decoded");
        // Drawn at 297 x 198, so one eighth, 750 x 500, is already more than enough.
        QTest::newRow("large photo, an eighth") << QSize(6000, 4000) << 1 << QSize(750, 500);
        QTest::newRow("just over twice, a quarter") << QSize(1200, 600) << 2 << QSize(300, 150);
        // Drawn at 297 x 125. One eighth would be 295 x 125, two pixels too narrow, so the scale
        // goes up to two eighths.
        QTest::newRow("just under eight times") << QSize(2360, 1000) << 2 << QSize(590, 250);
        // One eighth of 2376 is exactly 297: a decoded side equal to the drawn side counts as
        // covering it.
        QTest::newRow("eight times, an eighth") << QSize(2376, 1000) << 1 << QSize(297, 125);
        QTest::newRow("wide") << QSize(600, 300) << 4 << QSize(300, 150);
        // Drawn at 287 x 329. Six eighths give 263 x 300, too small. Seven give 306.25 x 350, and
        // the fraction is rounded up to 307.
        QTest::newRow("default picture") << QSize(350, 400) << 7 << QSize(307, 350);
        QTest::newRow("fits: full size") << QSize(100, 100) << 8 << QSize(100, 100);
        // Decoded sizes round up while drawn sizes round down: 17 / 8 = 2.125 gives 3 and 2633 / 8
        // = 329.125 gives 330, which covers the drawn 2 x 329.
        QTest::newRow("tall, rounded up") << QSize(17, 2633) << 1 << QSize(3, 330);
    }
    void jpegScaleIsTheSmallestThatCoversTheDrawnSize() {
        QFETCH(QSize, natural);
        QFETCH(int, eighths);
        QFETCH(QSize, decoded);
        const PixelSize size = toPixelSize(natural);
        // The drawn size comes from the fitting rule itself and is not in the table, so a change
        // to the box or its rounding also changes the scales expected here.
        const PixelSize drawn = tovrin::picture::fitPictureSize(size);
        const int chosen = tovrin::picture::jpegScaleFor(size, drawn);
        QCOMPARE(chosen, eighths);
        const PixelSize scaled = tovrin::picture::jpegScaledSize(size, chosen);
        QCOMPARE(toQSize(scaled), decoded);
        // The rule behind the table: the decoded picture is at least as large as the drawn one on
        // both sides, so drawing never has to enlarge it.
        QVERIFY(scaled.width >= drawn.width && scaled.height >= drawn.height);
        // One eighth is the smallest scale, so there is nothing below it to try. For the others,
        // the next smaller scale must fall short on at least one side, which proves that no
        // decoding work is wasted.
        if (chosen > 1) {
            const PixelSize smaller = tovrin::picture::jpegScaledSize(size, chosen - 1);
            QVERIFY(smaller.width < drawn.width || smaller.height < drawn.height);
        }
    }

    // Many scans cost a pass over the whole picture each, and hold all its coefficients: a file
    // of a few hundred bytes can claim gigabytes. The header decides before any of it is spent.
    void manyScanJpegsOnlyWithinTheMemoryBudget_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("failure");  // at the header; empty when it is read
        const QColor green(0, 128, 0);
        QTest::newRow("384 scans, 200 x 100")
            << tovrin::test::manyScanJpegFile({200, 100}, green) << "";
        // A 16 x 16 file whose header is rewritten to claim 16384 x 16384, about 268 million
        // pixels. The refusal has to come from the claimed size together with the number of scans,
        // as the file itself stays small.
        QTest::newRow("384 scans claiming 16384 a side")
            << tovrin::test::withJpegSize(tovrin::test::manyScanJpegFile({16, 16}, green),
                                          {16384, 16384})
            << "JPEG error #41";
        // The same check with four colour components: a smaller claim, 144 million pixels, is
        // still refused.
        QTest::newRow("512 CMYK scans claiming 12000 a side")
            << tovrin::test::withJpegSize(tovrin::test::manyScanJpegFile({16, 16}, green, true),
                                          {12000, 12000})
            << "JPEG error #41";
        // One scan holds no coefficients: decoded row by row, it takes little memory.
        QTest::newRow("one scan claiming 16384 a side")
            << tovrin::test::withJpegSize(tovrin::test::jpegFile({16, 16}, green), {16384, 16384})
            << "";
    }
    void manyScanJpegsOnlyWithinTheMemoryBudget() {
        QFETCH(QByteArray, file);
        QFETCH(QString, failure);
        // The span only points into the bytes of file, which therefore has to outlive the header
        // read and the decode below.
        const std::span<const unsigned char> data(
            reinterpret_cast<const unsigned char*>(file.constData()), std::size_t(file.size()));
        // Stays empty when the header is read without an exception, and so equals the empty
        // failure text of the accepted rows.
        QString got;
        try {
            tovrin::picture::readJpegHeader(data);
        } catch (const tovrin::Exception& error) {
            got = QString::fromStdString(error.Message());
        }
        QCOMPARE(got, failure);
        // Only this row goes on to a full decode, which shows that an accepted file with many
        // scans also gives the right pixels. The rows that claim huge sizes stop at the header
        // check.
        if (QTest::currentDataTag() == QLatin1String("384 scans, 200 x 100")) {
            const tovrin::picture::JpegPixels pixels = tovrin::picture::decodeJpeg(data, 8);
            // Has to come before the pixel is read, as a failed decode need not have filled the
            // buffer.
            QVERIFY(!pixels.failure);
            // Pixels lie row after row with no padding, so row 50, column 100 of the 200 wide
            // picture is at 50 * 200 + 100 = 10100, its middle.
            const QColor shown = QColor::fromRgba(pixels.argb[50 * 200 + 100]);
            // JPEG is lossy, so each channel may be off by up to 4.
            QVERIFY2(shown.red() <= 4 && std::abs(shown.green() - 128) <= 4 && shown.blue() <= 4,
                     qPrintable(shown.name()));
        }
    }

    // A decode that runs past its processor time stops there, as on a libjpeg error: here a
    // picture whose hundreds of scans each pass over 16 million pixels, given 50 ms.
    void aDecodePastItsProcessorTimeStops() {
        const QByteArray file = tovrin::test::withJpegSize(
            tovrin::test::manyScanJpegFile({16, 16}, QColor(0, 128, 0)), {4000, 4000});
        const std::span<const unsigned char> data(
            reinterpret_cast<const unsigned char*>(file.constData()), std::size_t(file.size()));
        // The header alone must pass. Otherwise the failure below could come from the memory
        // budget and would say nothing about the time limit.
        QCOMPARE(toQSize(tovrin::picture::readJpegHeader(data)), QSize(4000, 4000));
        // Decoded at one eighth, 500 x 500, with the limit as the last argument. The small output
        // does not shorten the work, since each scan still covers the claimed 4000 x 4000.
        const tovrin::picture::JpegPixels pixels = tovrin::picture::decodeJpeg(data, 1, 50);
        // Running out of time is reported in the result as a libjpeg error code, not as an
        // exception.
        QCOMPARE(pixels.failure, std::optional<int>(JERR_IMAGE_TOO_BIG));
    }

    // The ink column holds one CMYK pixel as four bytes: cyan, magenta, yellow, black. The length
    // 4 is given explicitly because the values contain zero bytes, at which a plain C string would
    // end.
    void cmykJpegsShowTheirColours_data() {
        QTest::addColumn<bool>("adobe");
        QTest::addColumn<QByteArray>("ink");
        QTest::addColumn<QColor>("colour");
        // Adobe's files store the inks inverted: 255 is no ink.
        QTest::newRow("Adobe, red")
            << true << QByteArray("\xFF\x00\x00\xFF", 4) << QColor(255, 0, 0);
        // With inverted inks a channel is ink * black / 255: red and green are 0, and blue is 255
        // * 128 / 255 = 128.
        QTest::newRow("Adobe, dark blue")
            << true << QByteArray("\x00\x00\xFF\x80", 4) << QColor(0, 0, 128);
        QTest::newRow("plain, red")
            << false << QByteArray("\x00\xFF\xFF\x00", 4) << QColor(255, 0, 0);
        // Without the Adobe marking 0 is no ink, so a channel is (255 - ink) * (255 - black) /
        // 255: 255 * 127 / 255 = 127 for all three.
        QTest::newRow("plain, grey")
            << false << QByteArray("\x00\x00\x00\x80", 4) << QColor(127, 127, 127);
    }
    void cmykJpegsShowTheirColours() {
        QFETCH(bool, adobe);
        QFETCH(QByteArray, ink);
        QFETCH(QColor, colour);
        // The same kind of four bytes means opposite colours depending on the adobe flag, so the
        // flag has to reach the file for the decoder to tell the two apart.
        const QByteArray file = tovrin::test::cmykJpegFile(ink, adobe);
        const tovrin::picture::JpegPixels pixels = tovrin::picture::decodeJpeg(
            {reinterpret_cast<const unsigned char*>(file.constData()), std::size_t(file.size())},
            8);
        QVERIFY(!pixels.failure);
        QCOMPARE(toQSize(pixels.size), QSize(16, 16));
        // Row 8, column 8 of the 16 x 16 picture, index 136.
        const QColor shown = QColor::fromRgba(pixels.argb[8 * 16 + 8]);
        // Allows 4 steps per colour channel for JPEG loss, but none for alpha: the decoded picture
        // must be fully opaque.
        QVERIFY2(std::abs(shown.red() - colour.red()) <= 4 &&
                     std::abs(shown.green() - colour.green()) <= 4 &&
                     std::abs(shown.blue() - colour.blue()) <= 4 && shown.alpha() == 255,
                 qPrintable(shown.name(QColor::HexArgb)));
    }
};

// No application object is created: the slots use only value types such as QSize and QColor and
// need no event loop.
QTEST_APPLESS_MAIN(TestPictureRules)
#include "test_picture_rules.moc"
