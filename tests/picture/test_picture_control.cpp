// SPDX-License-Identifier: GPL-2.0-or-later
// The picture control obl over real files: every picture type loaded and fitted, every failure
// with its message and the previous picture kept, the JPEG decoded at the first paint at a
// reduced scale, and a decoding failure reported once.
#include <sys/resource.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <memory>

#include "application.h"
#include "failures.h"
#include "file_fixture.h"
#include "loaded_libraries.h"
#include "modal_box_answerer.h"
#include "picture_control.h"
#include "picture_fixtures.h"
#include "picture_views.h"

using tovrin::reader::PictureControl;
using namespace tovrin::test;

namespace {

// The earlier picture's colour must differ from kPictureColour and the window colour by more than
// near() allows, or a kept picture could pass for a newly loaded one.
const QColor kBeforeColour(30, 60, 200);

// Compares channel by channel, because JPEG coding and scaling shift colours slightly. The bound
// is inclusive: a red of 30 accepts 20 to 40, and one channel outside its range is enough to fail.
// Alpha is ignored.
bool near(QColor shown, QColor expected) {
    constexpr int kTolerance = 10;
    return std::abs(shown.red() - expected.red()) <= kTolerance &&
           std::abs(shown.green() - expected.green()) <= kTolerance &&
           std::abs(shown.blue() - expected.blue()) <= kTolerance;
}

// The most this process has held resident so far (VmHWM).
qint64 peakResidentMiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        // A negative result means there is no figure, as distinct from a real peak, which is zero
        // or more.
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            // The line reads like "VmHWM:   204800 kB". Dropping the six-character label and the
            // padding leaves the number as the first word; 204800 becomes 200 MiB, with fractions
            // cut off.
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
        }
    }
    return -1;
}

// The largest peak of the picture helpers that have ended.
qint64 helpersPeakResidentMiB() {
    rusage usage{};
    // RUSAGE_CHILDREN covers only children that have ended and been waited for, and ru_maxrss is
    // the largest of them in KiB, not their sum. It stays zero until one has been reaped.
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace

// Qt Test runs the slots in the order they are declared, and two of them rely on it: the
// library-loading test must come before any picture is used, and the memory test must follow the
// table whose peaks it measures. Each test builds its own control and files as locals, so the
// process-wide figures and loaded libraries are what carries over from one to the next.
class TestPictureControl : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and again before each data row, so every row starts with a new
    // application object. It must exist before a test constructs its control, since widgets need
    // one.
    void init() {
        app_ = std::make_unique<tovrin::Application>("test_picture_control");
        // The failure box carries this title; jpegDecodingFailureAtPaintIsReportedOnce compares
        // against the same text.
        app_->setTitle("Tovrin Engine Reader");
    }
    void cleanup() { app_.reset(); }

    // First, while this process has decoded no picture: the decoders and their libraries load
    // with the first use of a picture, not with the control (the reader's first box comes
    // between the two).
    void theDecodersLoadWithTheFirstPictureUsed() {
        // Construction alone must load none of the libraries below, so nothing may ask for the
        // size or paint the control before the first loop has finished.
        PictureControl control;
        for (const char* library : {"libtovrin_picture_decoders.so", "libjpeg.so", "libwmf-0.2.so",
                                    "libemf2svg.so", "libQt6Svg.so"}) {
            QVERIFY2(!isLoaded(library), library);
        }
        // Asking for the drawn size is the first use of the picture, and it is what brings the
        // decoders in. Moving this line above the first loop would defeat the test.
        QCOMPARE(control.drawnSize(), QSize(287, 329));
        // The default picture is a JPEG, so only the decoders module and libjpeg are required
        // here; nothing is asserted about the metafile and SVG libraries.
        for (const char* library : {"libtovrin_picture_decoders.so", "libjpeg.so"}) {
            QVERIFY2(isLoaded(library), library);
        }
    }

    void startsWithTheDefaultPictureFittedAtTheTopLeft() {
        PictureControl control;
        QCOMPARE(control.size(), QSize(297, 329));
        // The default picture is 350 × 400. The smaller ratio, 329 / 400 = 0.8225, sets the scale,
        // and 350 × 0.8225 = 287.875 is cut to 287. That leaves columns 287 to 296 uncovered.
        QCOMPARE(control.drawnSize(), QSize(287, 329));
        const QImage image = shown(control);
        // A strip of window colour, 10 pixels wide, at the right; the picture elsewhere.
        for (int y = 0; y < 329; y += 47) {
            // Columns 286 and 287 lie on either side of the picture's right edge, so a picture one
            // pixel too wide or too narrow fails here.
            QCOMPARE(image.pixelColor(287, y), kWindowColour);
            QCOMPARE(image.pixelColor(296, y), kWindowColour);
            QVERIFY(!near(image.pixelColor(286, y), kWindowColour));
            QVERIFY(!near(image.pixelColor(0, y), kWindowColour));
        }
        // Seven eighths of 350 × 400, rounded up, is the smallest step in eighths that covers 287
        // × 329; six eighths would give only 263 × 300. This is read after the paint, because
        // decoding waits for it.
        QCOMPARE(control.decodedSize(), QSize(307, 350));
    }

    // A screen reader hears the picture as an image named by its file, described by its type and
    // its own size; a picture that fails to load leaves the description of the one still shown.
    void screenReaderHearsWhatThePictureIs() {
        QTemporaryDir dir;
        writeBytes(dir.path() + "/before.bmp", bitmapFile({64, 32}, kBeforeColour));
        writeBytes(dir.path() + "/broken.jpg", QByteArray("not a JPEG"));
        PictureControl control;
        QAccessibleInterface* image = QAccessible::queryAccessibleInterface(&control);
        QCOMPARE(image->role(), QAccessible::Graphic);
        shown(control);
        // The default picture has no file of the user's behind it, so it is announced by a general
        // word instead of a file name.
        QCOMPARE(image->text(QAccessible::Name), QString::fromUtf8("Картинка"));
        // The size is the picture's own, not the 287 × 329 it is fitted to.
        QCOMPARE(image->text(QAccessible::Description), QString::fromUtf8("JPEG, 350 × 400"));

        control.LoadPicture(nameIn(dir, "before.bmp"));
        QCOMPARE(image->text(QAccessible::Name), QString("before.bmp"));
        QCOMPARE(image->text(QAccessible::Description), QString::fromUtf8("BMP, 64 × 32"));
        // loadFailure returns the message, or an empty string when the load succeeded. It must be
        // non-empty for the name check that follows to show that a failed load left the old
        // picture in place.
        QVERIFY(!loadFailure(control, nameIn(dir, "broken.jpg")).empty());
        QCOMPARE(image->text(QAccessible::Name), QString("before.bmp"));
    }

    void windowColourShowsAroundThePictureAndFollowsTheTheme() {
        QWidget window;
        // Leaves room for the whole 297 × 329 control at (8, 8), which ends at 305 × 337.
        window.resize(320, 350);
        window.setAutoFillBackground(true);
        // The window owns the control and deletes it at the end of the test.
        auto* control = new PictureControl(&window);
        control->move(8, 8);
        const std::array<QColor, 3> themes = {QColor(128, 0, 0), QColor(0, 255, 255), Qt::black};
        for (const QColor& theme : themes) {
            QPalette palette = window.palette();
            palette.setColor(QPalette::Window, theme);
            window.setPalette(palette);
            const QImage image = window.grab().toImage();
            // Both points are in window coordinates, hence the added 8. Column 290 of the control
            // is in the uncovered strip and must take the theme's colour; column 100 is inside the
            // picture and must match the control drawn by itself.
            QCOMPARE(image.pixelColor(8 + 290, 8 + 100), theme);
            QCOMPARE(image.pixelColor(8 + 100, 8 + 100), shown(*control).pixelColor(100, 100));
        }
    }

    void loadsOrFailsKeepingThePreviousPicture_data() {
        QTest::addColumn<QString>("name");  // as slot 16 gives it, within the test's folder
        QTest::addColumn<QString>("file");  // the file written there; "folder:" for a folder
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("drawn");      // on success
        QTest::addColumn<QString>("message");  // on failure; %1 is the test's folder

        const QColor c = kPictureColour;
        // A row made here has an empty message, which the test takes as the sign of an expected
        // success. The file on disk has the same name as the one asked for unless a row gives
        // another.
        auto loads = [](const char* row, QString name, QByteArray bytes, QSize drawn,
                        QString file = {}) {
            QTest::newRow(row) << name << (file.isEmpty() ? name : file) << bytes << drawn
                               << QString();
        };
        // The drawn size is left invalid because a failing row is checked against the earlier
        // picture's 64 × 32 instead.
        auto fails = [](const char* row, QString name, QByteArray bytes, QString message,
                        QString file = {}) {
            QTest::newRow(row) << name << (file.isEmpty() ? name : file) << bytes << QSize()
                               << message;
        };

        // Each type, in any letter case, fitted.
        loads("jpg 350 x 400", "photo.jpg", jpegFile({350, 400}, c), {287, 329});
        // A picture smaller than the control keeps its own size; fitting only shrinks.
        loads("JPG in capitals", "PHOTO.JPG", jpegFile({100, 100}, c), {100, 100});
        // The width decides: 297 / 600 = 0.495, and 300 × 0.495 = 148.5 is cut to 148.
        loads("Jpeg, 600 x 300", "photo.Jpeg", jpegFile({600, 300}, c), {297, 148});
        loads("bmp 600 x 300", "picture.bmp", bitmapFile({600, 300}, c), {297, 148});
        loads("BMP 100 x 100", "PICTURE.BMP", bitmapFile({100, 100}, c), {100, 100});
        loads("ico", "icon.ico", iconFile({48, 48}, c), {48, 48});
        loads("ico holding a PNG", "new.ico", pngIconFile({256, 256}, c), {256, 256});
        loads("wmf", "drawing.wmf", placeableMetafile({100, 50}, c), {100, 50});
        // The text holds markup characters and printf conversions, which must pass through as
        // plain text and not upset the drawing.
        loads("wmf with text to escape", "text.wmf",
              placeableMetafile({120, 60}, c, "\xCE\xF2\xE2\xE5\xF2 & <ok> %s%n"), {120, 60});
        loads("emf 600 x 300", "drawing.EMF", enhancedMetafile({600, 300}, c), {297, 148});
        // The two metafile kinds are told apart by content, so the extension need not agree with
        // which of them the file is.
        loads("an enhanced metafile named wmf", "other.wmf", enhancedMetafile({80, 80}, c),
              {80, 80});
        loads("a point in a folder name too", "album.v2/photo.jpg", jpegFile({100, 100}, c),
              {100, 100});
        // The picture is asked for with a backslash but lies on disk under a forward slash, so the
        // separator has to be converted before the file is opened.
        loads("backslash separator", "album.v2\\photo.jpg", jpegFile({100, 100}, c), {100, 100},
              "album.v2/photo.jpg");

        loads("Cyrillic name", QString::fromUtf8("фото.jpg"), jpegFile({100, 100}, c), {100, 100});

        // The extension.
        const QByteArray jpeg = jpegFile({100, 100}, c);
        // The bytes are a valid PNG, so it is the name that causes the refusal.
        fails("wrong extension", "photo.png", pngFile({100, 100}, c),
              "Unknown picture file extension (.png)");
        // Only a point after the last separator starts an extension. The ".v2" of the folder must
        // not be taken for one, and the message shows a bare point.
        fails("a point only in a folder name", "album.v2/photo", jpeg,
              "Unknown picture file extension (.)");
        fails("a point only in a folder name, backslash", "album.v2\\photo", jpeg,
              "Unknown picture file extension (.)", "album.v2/photo");
        fails("name ending in a point", "photo.", jpeg, "Unknown picture file extension (.)");
        // The blank counts as part of the extension and is shown in the message, so names are not
        // trimmed.
        fails("trailing blank", "photo.jpg ", jpeg, "Unknown picture file extension (.jpg )");

        // The file.
        fails("missing file", "absent.jpg", {},
              "Cannot open file \"%1/absent.jpg\". No such file or directory", "unrelated.bin");
        // The bytes go to an unrelated file, so the name asked for does not exist. The message
        // keeps the letters and case of the name as given.
        fails("missing file, Cyrillic name", QString::fromUtf8("нет.JPG"), {},
              QString::fromUtf8("Cannot open file \"%1/нет.JPG\". No such file or directory"),
              "unrelated.bin");
        fails("a directory", "folder.bmp", {}, "Cannot open file \"%1/folder.bmp\". Is a directory",
              "folder:folder.bmp");

        // Zero bytes.
        fails("empty bmp", "empty.bmp", {}, "Stream read error");
        // An empty file is reported as a short read whatever its type, before its content is
        // judged.
        fails("empty ico", "empty.ico", {}, "Stream read error");
        fails("empty jpg", "empty.jpg", {}, "Stream read error");
        fails("empty wmf", "empty.wmf", {}, "Stream read error");
        fails("empty emf", "empty.emf", {}, "Stream read error");

        // Content that is not valid for the type.
        const QByteArray bitmap = bitmapFile({40, 30}, c);
        const QByteArray icon = iconFile({32, 32}, c);
        const QByteArray emf = enhancedMetafile({60, 40}, c);
        const QByteArray wmf = placeableMetafile({60, 40}, c);
        QByteArray badSignature = bitmap;
        badSignature[1] = 'X';
        fails("bmp signature", "bad.bmp", badSignature, "Bitmap image is not valid");
        // Offset 28 is the bit depth: 14 bytes of file header, then 14 into the information
        // header. Offset 26, in the next row, is the plane count, which must be 1.
        fails("bmp bit depth", "bad.bmp", withLe16(bitmap, 28, 7), "Bitmap image is not valid");
        fails("bmp planes", "bad.bmp", withLe16(bitmap, 26, 2), "Bitmap image is not valid");
        fails("a JPEG named bmp", "photo.bmp", jpeg, "Bitmap image is not valid");
        // Offset 2 of an icon file is its type, where 1 is an icon and 2 a cursor. Offset 4 is the
        // number of images.
        fails("ico holding a cursor", "bad.ico", withLe16(icon, 2, 2), "Icon image is not valid");
        fails("ico with no images", "bad.ico", withLe16(icon, 4, 0), "Icon image is not valid");
        fails("jpg of text", "bad.jpg", "This is not a picture at all.", "JPEG error #53");
        fails("wmf of text", "bad.wmf", "This is not a picture at all.", "Metafile is not valid");
        // 138 bytes holding a bitmap that libwmf would make 65535 pixels a side.
        fails("wmf holding a bitmap of 65535 x 65535", "huge.wmf",
              placeableMetafile({60, 40}, c, {}, {65535, 65535}), "Metafile is not valid");
        // The same construction with a modest bitmap loads, so the row above fails for the size
        // and not for holding a bitmap. The drawn size comes from the metafile, not from the
        // bitmap inside it.
        loads("wmf holding a bitmap of 200 x 100", "bitmap.wmf",
              placeableMetafile({60, 40}, c, {}, {200, 100}), {60, 40});
        // The first record after the 88-byte header has its size at offset 4. A size of 6 cannot
        // even cover the 8 bytes of type and size that begin a record.
        fails("emf with a broken record size", "bad.emf", withLe32(emf, 88 + 4, 6),
              "Metafile is not valid");
        // The placeable header takes 22 bytes and the metafile header 18, so this is the first
        // record's size, counted in 16-bit words. The smallest record is 3 words.
        fails("wmf with a broken record size", "bad.wmf", withLe32(wmf, 22 + 18, 1),
              "Metafile is not valid");
        // Offset 12 of the metafile header is the largest record's length in words; this value
        // claims nearly 4 GiB.
        fails("wmf whose largest record is longer than the file", "bad.wmf",
              withLe32(wmf, 22 + 12, 0x7FFF0000), "Metafile is not valid");
        // The header's description must lie within the header record.
        const QByteArray described = withEmfDescription(emf, QByteArray("o\0b\0l\0\0\0", 8));
        loads("emf with a description", "named.emf", described, {60, 40});
        // Offset 60 holds the description's length in UTF-16 units and offset 64 its position. A
        // position with no length is refused rather than ignored.
        fails("emf description offset without a length", "bad.emf", withLe32(emf, 64, 0x67),
              "Metafile is not valid");
        // The description written is 4 units, 8 bytes; a length of 5 would need 10.
        fails("emf description past its header", "bad.emf", withLe32(described, 60, 5),
              "Metafile is not valid");
        // Position 40 falls inside the 88 bytes of fixed fields, where no description can begin.
        fails("emf description inside the header's fields", "bad.emf", withLe32(described, 64, 40),
              "Metafile is not valid");

        // Truncated.
        fails("bmp shorter than its header", "short.bmp", bitmap.left(30), "Stream read error");
        // One missing byte is enough to refuse a bitmap. A JPEG cut in its data is treated
        // differently: see jpegCutInItsDataShowsWhatItHoldsWithoutABox.
        fails("bmp shorter than its pixels", "short.bmp", bitmap.chopped(1), "Stream read error");
        // The directory needs 22 bytes for one image, 6 of header and 16 for the entry, so 12 end
        // within the entry.
        fails("ico shorter than its directory", "short.ico", icon.left(12), "Stream read error");
        fails("ico shorter than its image", "short.ico", icon.chopped(1), "Stream read error");
        fails("jpg with its start marker only", "short.jpg", jpeg.left(2), "Stream read error");
        fails("jpg cut before its tables", "short.jpg", cutBeforeJpegTables(jpeg),
              "Stream read error");
        // Dropping the 22-byte placeable header leaves a plain metafile, here with 17 of its
        // header's 18 bytes.
        fails("wmf shorter than its header", "short.wmf", wmf.mid(22, 17), "Stream read error");
        fails("wmf shorter than its placeable header", "short.wmf", wmf.left(21),
              "Stream read error");
        // 39 is one byte short of the two headers together, 22 + 18.
        fails("wmf shorter than its header after the placeable one", "short.wmf", wmf.left(39),
              "Stream read error");
        fails("emf shorter than its header", "short.emf", emf.left(87), "Stream read error");
        fails("emf header record alone", "short.emf", emf.left(4), "Stream read error");
        // Once the header is whole, a cut is content that is not valid.
        fails("wmf cut", "short.wmf", wmf.chopped(6), "Metafile is not valid");
        fails("emf cut", "short.emf", emf.chopped(20), "Metafile is not valid");

        // A 20000-pixel-wide header.
        fails("bmp 20000 wide", "wide.bmp", withLe32(bitmap, 18, 20000),
              "Bitmap image is not valid");
        // The image's own header follows the 22-byte directory, with its width at offset 4.
        fails("ico 20000 wide", "wide.ico", withLe32(icon, 22 + 4, 20000),
              "Icon image is not valid");
        fails("jpg 20000 wide", "wide.jpg", withJpegWidth(jpeg, 20000), "JPEG error #41");
        // A few bytes that would decode to gigabytes: past the memory budget, refused at once.
        fails("run-length bmp of 16000 x 16000 in 120 bytes", "huge.bmp",
              rle4BitmapFile({16000, 16000}, c), "Bitmap image is not valid");
        // The counterpart of the refused row: at four bytes a pixel this needs about 8 MB, where
        // 16000 × 16000 would need about 1 GB.
        loads("run-length bmp of 2000 x 1000 in 120 bytes", "large.bmp",
              rle4BitmapFile({2000, 1000}, c), {297, 148});
        fails("ico holding a grey PNG of 8200 x 8200 in 65 KB", "huge.ico",
              greyPngIconFile({8200, 8200}), "Icon image is not valid");
        // A PNG's width follows 8 bytes of signature and 8 of chunk length and type. PNG numbers
        // are big-endian while withLe32 writes little-endian, so the value is swapped first and
        // lands as 00 00 4E 20.
        fails("ico holding a PNG 20000 wide", "wide.ico",
              withLe32(pngIconFile({16, 16}, c), 22 + 16, qToBigEndian<quint32>(20000)),
              "Icon image is not valid");
        // Offset 10 is the right edge in the placeable header's bounding box.
        fails("wmf 20000 wide", "wide.wmf", withLe16(wmf, 10, 20000), "Metafile is not valid");
        // Offset 32 is the right edge of the frame, in hundredths of a millimetre. At 2540 to the
        // inch and 96 pixels to the inch, 20000 pixels come to 529166.
        fails("emf 20000 wide", "wide.emf", withLe32(emf, 32, 20000 * 2540 / 96),
              "Metafile is not valid");
    }
    void loadsOrFailsKeepingThePreviousPicture() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, drawn);
        QFETCH(QString, message);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Made for every row, since writing a file does not create the folder some names include.
        QDir(dir.path()).mkpath("album.v2");
        if (file.startsWith("folder:")) {
            QVERIFY(QDir(dir.path()).mkdir(file.mid(7)));
        } else {
            writeBytes(dir.path() + "/" + file, bytes);
        }
        writeBytes(dir.path() + "/before.bmp", bitmapFile({64, 32}, kBeforeColour));

        PictureControl control;
        // A known picture goes in first, so that a failing row has something to keep and a
        // succeeding one something to replace.
        control.LoadPicture(nameIn(dir, "before.bmp"));
        QCOMPARE(control.drawnSize(), QSize(64, 32));

        const std::string failure = loadFailure(control, nameIn(dir, name));
        const QImage image = shown(control);
        if (message.isEmpty()) {
            QCOMPARE(QString::fromStdString(failure), QString());
            QCOMPARE(control.drawnSize(), drawn);
            const QPoint middle(drawn.width() / 2, drawn.height() / 2);
            QVERIFY2(near(image.pixelColor(middle), kPictureColour),
                     qPrintable(image.pixelColor(middle).name()));
            // The first column past the picture must be window colour, with nothing left of the
            // earlier picture. At the full width of 297 there is no such column to look at.
            if (drawn.width() < 297) {
                QCOMPARE(image.pixelColor(drawn.width(), middle.y()), kWindowColour);
            }
            if (drawn.height() < 329) {
                QCOMPARE(image.pixelColor(middle.x(), drawn.height()), kWindowColour);
            }
        } else {
            // The folder is known only at run time, so it is put in here. Using replace leaves
            // messages without %1 as they are.
            QCOMPARE(QString::fromStdString(failure), QString(message).replace("%1", dir.path()));
            QCOMPARE(control.drawnSize(), QSize(64, 32));
            QVERIFY(near(image.pixelColor(32, 16), kBeforeColour));
            // A picture of the rejected row drawn in place of the 64 × 32 one could reach this
            // column, which must stay bare.
            QCOMPARE(image.pixelColor(64, 16), kWindowColour);
        }
    }

    // After every file of the table, the few bytes that claim gigabytes among them: no load or
    // first paint took the process past the memory one picture may take, with the test's own
    // room on top (the address sanitizer's among it).
    void noPictureTookMoreMemoryThanItsBudget() {
        constexpr qint64 kOwnRoomMiB = 512;
        const qint64 peak = peakResidentMiB();
        QVERIFY2(peak < 512 + kOwnRoomMiB, qPrintable(QString("peak %1 MiB").arg(peak)));
        const qint64 helpers = helpersPeakResidentMiB();
        // Requiring more than zero shows that at least one helper was measured; otherwise the
        // limit would hold with nothing behind it.
        QVERIFY2(helpers > 0 && helpers < 512 + kOwnRoomMiB,
                 qPrintable(QString("helpers' peak %1 MiB").arg(helpers)));
    }

    void jpegIsDecodedAtTheFirstPaintAtAReducedScale_data() {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<QSize>("decoded");
        // The decoded size is the smallest number of eighths that still covers the drawn size.
        // Here one eighth of 2400 × 1600 is 300 × 200, just enough for 297 × 198.
        QTest::newRow("an eighth") << QSize(2400, 1600) << QSize(297, 198) << QSize(300, 200);
        // Three eighths would be 225 pixels wide, too few for 297, so four are needed.
        QTest::newRow("a half") << QSize(600, 300) << QSize(297, 148) << QSize(300, 150);
        QTest::newRow("seven eighths") << QSize(350, 400) << QSize(287, 329) << QSize(307, 350);
        QTest::newRow("full size") << QSize(120, 90) << QSize(120, 90) << QSize(120, 90);
    }
    void jpegIsDecodedAtTheFirstPaintAtAReducedScale() {
        QFETCH(QSize, natural);
        QFETCH(QSize, drawn);
        QFETCH(QSize, decoded);
        QTemporaryDir dir;
        writeBytes(dir.path() + "/photo.jpg", jpegFile(natural, kPictureColour));
        PictureControl control;
        control.LoadPicture(nameIn(dir, "photo.jpg"));
        // The fitted size comes from the header alone, so it is known while the decoded size is
        // still zero.
        QCOMPARE(control.drawnSize(), drawn);
        QCOMPARE(control.decodedSize(), QSize(0, 0));  // not decoded before it is drawn
        const QImage image = shown(control);
        QCOMPARE(control.decodedSize(), decoded);
        // The last pixel of the drawn area shows that the reduced picture is stretched over all of
        // it.
        QVERIFY(near(image.pixelColor(drawn.width() - 1, drawn.height() - 1), kPictureColour));
    }

    void jpegDecodingFailureAtPaintIsReportedOnce_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<bool>("rowsDecoded");
        const QByteArray jpeg = jpegFile({200, 100}, kPictureColour);
        QTest::newRow("no quantisation tables: nothing decoded")
            << withoutQuantisationTables(jpeg) << "JPEG error #52." << false;
        // The error comes only after the pixel data, so the rows already decoded are kept and
        // drawn even though it is reported.
        QTest::newRow("a frame header after the data: every row decoded")
            << withFrameHeaderAfterData(jpeg) << "JPEG error #58." << true;
    }
    void jpegDecodingFailureAtPaintIsReportedOnce() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shownText);
        QFETCH(bool, rowsDecoded);
        QTemporaryDir dir;
        writeBytes(dir.path() + "/photo.jpg", bytes);
        PictureControl control;
        control.LoadPicture(nameIn(dir, "photo.jpg"));  // the header is whole
        QCOMPARE(control.drawnSize(), QSize(200, 100));

        // Put in place before the paint, so that it is ready to answer the modal box the failure
        // raises.
        ModalBoxAnswerer answerer;
        const QImage first = shown(control);
        // Polls, since the box need not be up by the time the paint returns.
        QTRY_COMPARE(answerer.boxes().size(), 1);
        QCOMPARE(int(answerer.boxes()[0].kind), int(ModalBoxAnswerer::Kind::Error));
        QCOMPARE(answerer.boxes()[0].title, QString("Tovrin Engine Reader"));
        QCOMPARE(answerer.boxes()[0].text, shownText);

        const QImage second = shown(control);
        // Gives a second box time to appear; checking at once could miss a late one.
        QTest::qWait(150);
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(second, first);
        if (rowsDecoded) {
            QVERIFY(near(first.pixelColor(100, 50), kPictureColour));
        } else {
            // With nothing decoded the area shows window colour, though the drawn size is still
            // 200 × 100.
            QCOMPARE(first.pixelColor(100, 50), kWindowColour);
        }
    }

    void bitmapIndexPastItsPaletteShowsBlack() {
        QTemporaryDir dir;
        const QColor red(200, 0, 0), green(0, 200, 0);
        writeBytes(dir.path() + "/short.bmp",
                   indexedBitmapRow({red.rgb(), green.rgb()}, QByteArray("\x00\x01\x07\xC8", 4)));
        PictureControl control;
        control.LoadPicture(nameIn(dir, "short.bmp"));
        QCOMPARE(control.drawnSize(), QSize(4, 1));
        const QImage image = shown(control);
        QCOMPARE(image.pixelColor(0, 0), red);
        QCOMPARE(image.pixelColor(1, 0), green);
        // The palette has two entries, 0 and 1. The last two pixels hold indices 7 and 200, which
        // must give black and not memory beyond the palette. Colours are compared exactly because
        // a bitmap drawn at its own size loses nothing.
        QCOMPARE(image.pixelColor(2, 0), QColor(Qt::black));
        QCOMPARE(image.pixelColor(3, 0), QColor(Qt::black));
    }

    void jpegCutInItsDataShowsWhatItHoldsWithoutABox() {
        QTemporaryDir dir;
        const QByteArray jpeg = jpegFile({200, 160}, kPictureColour);
        // Two thirds of the bytes keep the header and tables whole and end the file within the
        // pixel data.
        writeBytes(dir.path() + "/photo.jpg", jpeg.left(jpeg.size() * 2 / 3));
        PictureControl control;
        control.LoadPicture(nameIn(dir, "photo.jpg"));
        ModalBoxAnswerer answerer;
        const QImage image = shown(control);
        // That no box appears can only be judged after giving one time to come up.
        QTest::qWait(100);
        QVERIFY(answerer.boxes().isEmpty());
        // Row 2 is near the top, where the data comes first, so it was decoded before the cut.
        QVERIFY(near(image.pixelColor(100, 2), kPictureColour));
    }

private:
    std::unique_ptr<tovrin::Application> app_;
};

// No application is made here because init makes one for each test. The exit code is the number of
// failed tests, zero when all pass.
int main(int argc, char** argv) {
    TestPictureControl test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_picture_control.moc"
