// SPDX-License-Identifier: GPL-2.0-or-later
// The picture helper as the reader meets it: the decoder libraries never load in the reader, and
// a helper that dies, stalls or is slow costs the reader only the picture's own error.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "application.h"
#include "failures.h"
#include "file_fixture.h"
#include "helper_picture.h"
#include "loaded_libraries.h"
#include "picture_control.h"
#include "picture_file.h"
#include "picture_fixtures.h"
#include "picture_views.h"
#include "sanitizer_build.h"

using tovrin::reader::PictureControl;
using namespace tovrin::test;
using tovrin::picture::kSanitizerBuild;

namespace {

// The processes this one has started and not yet reaped: the control's waiting helper.
QList<pid_t> childProcesses() {
    QList<pid_t> children;
    const QDir tasks("/proc/self/task");
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task) + "/children");
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& pid : file.readAll().simplified().split(' ')) {
                if (!pid.isEmpty()) {
                    children.append(pid_t(pid.toInt()));
                }
            }
        }
    }
    return children;
}

// The most memory this process has held, in KiB.
qint64 peakKiB() {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return 0;
}

// Writes one valid picture of each type.
void writePictures(const QTemporaryDir& dir) {
    writeBytes(dir.path() + "/photo.bmp", bitmapFile({40, 20}, kPictureColour));
    writeBytes(dir.path() + "/photo.ico", iconFile({32, 32}, kPictureColour));
    writeBytes(dir.path() + "/photo.wmf",
               placeableMetafile({40, 20}, kPictureColour, QByteArray("Arial text")));
    writeBytes(dir.path() + "/photo.emf", enhancedMetafile({40, 20}, kPictureColour));
    writeBytes(dir.path() + "/photo.jpg", jpegFile({40, 20}, kPictureColour));
}

}  // namespace

class TestPictureHelper : public QObject {
    Q_OBJECT

private slots:
    void init() {
        app_ = std::make_unique<tovrin::Application>("test_picture_helper");
        app_->setTitle("Tovrin Engine Reader");
    }
    void cleanup() { app_.reset(); }

    // First, while nothing else has drawn a picture here: every type is decoded and drawn, and
    // not one of the libraries that decode them is in this process afterwards.
    void theDecoderLibrariesNeverLoadInTheReader() {
        QTemporaryDir dir;
        writePictures(dir);
        PictureControl control;
        for (const char* name : {"photo.bmp", "photo.ico", "photo.wmf", "photo.emf", "photo.jpg"}) {
            control.LoadPicture(nameIn(dir, name));
            QVERIFY2(shown(control).pixelColor(5, 5) != kWindowColour, name);
        }
        // libjpeg and Qt Svg are not among them: Qt's image writer loads its plugins, and so them,
        // here for the files above. Our JPEG decoder and metafile drawing live only in the
        // decoders module and the helper.
        for (const char* library :
             {"libtovrin_picture_decoders.so", "libwmf-0.2.so", "libemf2svg.so"}) {
            QVERIFY2(!isLoaded(library), library);
        }
    }

    // Whatever ends the helper before it answers, the reader gives the type's own error; a
    // helper that neither works nor ends is cut short at the deadline. Neither is left behind,
    // and the next picture gets a helper of its own.
    void aHelperThatDiesOrStallsGivesTheTypesOwnError_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("failure");
        QTest::newRow("bitmap, killed") << SIGKILL << "photo.bmp"
                                        << "Bitmap image is not valid";
        QTest::newRow("icon, killed") << SIGKILL << "photo.ico"
                                      << "Icon image is not valid";
        QTest::newRow("windows metafile, killed") << SIGKILL << "photo.wmf"
                                                  << "Metafile is not valid";
        QTest::newRow("enhanced metafile, killed") << SIGKILL << "photo.emf"
                                                   << "Metafile is not valid";
        QTest::newRow("jpeg, killed") << SIGKILL << "photo.jpg"
                                      << "JPEG error #41";
        QTest::newRow("bitmap, stopped") << SIGSTOP << "photo.bmp"
                                         << "Bitmap image is not valid";
    }
    void aHelperThatDiesOrStallsGivesTheTypesOwnError() {
        QFETCH(int, signal);
        QFETCH(QString, name);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        writePictures(dir);
        // A deadline shorter than the reader's, so that the stopped helper is not waited for long;
        // under AddressSanitizer a metafile's helper takes more than a second to load its fonts.
        PictureControl control(nullptr, std::chrono::milliseconds(kSanitizerBuild ? 3000 : 1000));
        // Started by the event loop.
        QTRY_COMPARE(childProcesses().size(), 1);
        QCOMPARE(kill(childProcesses()[0], signal), 0);
        QCOMPARE(QString::fromStdString(loadFailure(control, nameIn(dir, name))), failure);
        QVERIFY(childProcesses().isEmpty());
        QCOMPARE(loadFailure(control, nameIn(dir, name)), std::string());
        QVERIFY(shown(control).pixelColor(5, 5) != kWindowColour);
    }

    // A sparse picture costs what it holds: the reader never reads it, and the helper reads only
    // its data. One larger than any picture can be is refused unread. Before the large pictures
    // below: the helpers' peak is the largest of every helper so far.
    void aSparsePictureCostsWhatItHolds_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("failure");
        QTest::newRow("a JPEG in a file of 1 GiB") << qint64(1) << QString();
        QTest::newRow("larger than any picture")
            << qint64(tovrin::picture::kMaxPictureFileBytes + 1) << QString("Out of memory");
    }
    void aSparsePictureCostsWhatItHolds() {
        QFETCH(qint64, size);
        QFETCH(QString, failure);
        if (size == 1) {
            size = qint64(1) << 30;
        }
        QTemporaryDir dir;
        const QString name = dir.filePath("sparse.jpg");
        writeBytes(name, jpegFile({40, 20}, kPictureColour));
        QVERIFY(QFile::resize(name, size));
        const qint64 peakBefore = peakKiB();
        {
            PictureControl control;
            QCOMPARE(QString::fromStdString(loadFailure(control, name.toStdString())), failure);
            if (failure.isEmpty()) {
                QCOMPARE(control.drawnSize(), QSize(40, 20));
            }
        }
        QVERIFY2(peakKiB() - peakBefore < 100 * 1024, qPrintable(QString::number(peakKiB())));
        rusage helpers{};
        getrusage(RUSAGE_CHILDREN, &helpers);
        QVERIFY2(helpers.ru_maxrss < 256 * 1024, qPrintable(QString::number(helpers.ru_maxrss)));
    }

    // A PNG, GIF or WebP the editor takes in is decoded in the helper as a bitmap is, fitted into
    // the box asked for, however large, while decoding it fits a picture's memory; one that is
    // broken, or larger than a bitmap may be, fails plainly, and one that needs more memory
    // says so. An animation gives its first frame, at its place on the canvas.
    void foreignPicturesAreDecodedInTheHelper_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<QString>("failure");
        // Whether the picture's colour reaches its far corner, or it is transparent there.
        QTest::addColumn<bool>("filled");
        const auto encoded = [](QSize size, const char* format) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(kPictureColour);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, format);
            return bytes;
        };
        using tovrin::picture::ForeignPicture;
        const int png = int(ForeignPicture::Png);
        const int webp = int(ForeignPicture::Webp);
        // 2 × 2 in the picture's colour, as ImageMagick writes it (Qt writes no GIF).
        const QByteArray gif = QByteArray::fromHex(
            "47494638396102000200f00000d2691e00000021f90400000000002c00000000020002000002028451003"
            "b");
        QByteArray huge = encoded({2, 2}, "png");
        // IHDR's width and height, 20000 each.
        huge.replace(16, 8, QByteArray::fromHex("00004e2000004e20"));
        const QByteArray whole = encoded({40, 20}, "png");
        QTest::newRow("png") << png << whole << QSize(40, 20) << QString() << true;
        QTest::newRow("gif") << int(ForeignPicture::Gif) << gif << QSize(2, 2) << QString() << true;
        QTest::newRow("webp") << webp << encoded({40, 20}, "webp") << QSize(40, 20) << QString()
                              << true;
        QTest::newRow("wider than the box")
            << png << encoded({5000, 10}, "png") << QSize(4096, 8) << QString() << true;
        // 512 MiB as Qt reads it, 64 bits a pixel: once 32-bit in its own memory, it is fitted
        // with no copy of the whole.
        const QByteArray deep = deepPngFile({8192, 8192}, kPictureColour);
        QTest::newRow("16 bits a channel, 8192 × 8192")
            << png << deep << QSize(4096, 4096) << QString() << true;
        QTest::newRow("16 bits a channel, past the memory")
            << png << withPngSize(deep, {9000, 9000}) << QSize()
            << "Картинка слишком велика: 9000 × 9000 точек, на её разбор нужно 618 МиБ памяти, "
               "а одной картинке дано не больше 512 МиБ"
            << true;
        // Qt's reader would hold three canvases of it: its frame is read alone.
        QTest::newRow("animated webp, 8000 × 8000")
            << webp << animatedWebpFile({8000, 8000}, kPictureColour, {0, 0, 8000, 8000})
            << QSize(4096, 4096) << QString() << true;
        const QByteArray animated = animatedWebpFile({40, 20}, kPictureColour, {0, 0, 20, 10});
        QTest::newRow("animated webp, its first frame on part of the canvas")
            << webp << animated << QSize(40, 20) << QString() << false;
        QTest::newRow("animated webp, cut short") << webp << animated.left(animated.size() - 20)
                                                  << QSize() << "Picture is not valid" << true;
        QTest::newRow("larger than a bitmap may be")
            << png << huge << QSize() << "Picture is not valid" << true;
        QTest::newRow("cut short")
            << png << whole.left(whole.size() / 2) << QSize() << "Picture is not valid" << true;
        QTest::newRow("text") << png << QByteArray("not a picture") << QSize()
                              << "Picture is not valid" << true;
    }
    void foreignPicturesAreDecodedInTheHelper() {
        QFETCH(int, type);
        QFETCH(QByteArray, file);
        QFETCH(QSize, drawn);
        QFETCH(QString, failure);
        QFETCH(bool, filled);
        QTemporaryDir dir;
        const QString name = dir.filePath("chosen");
        writeBytes(name, file);
        tovrin::picture::HelperProcess spare;
        try {
            auto picture = tovrin::picture::HelperPicture::loadForeign(
                tovrin::picture::ForeignPicture(type),
                tovrin::picture::openPictureFile(name.toStdString()), spare, {4096, 4096});
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(picture->drawnSize(), drawn);
            QCOMPARE(picture->pixels().size(), drawn);
            const QColor seen = picture->pixels().pixelColor(0, 0);
            QVERIFY2(qAbs(seen.red() - kPictureColour.red()) < 8 &&
                         qAbs(seen.green() - kPictureColour.green()) < 8 &&
                         qAbs(seen.blue() - kPictureColour.blue()) < 8,
                     qPrintable(seen.name()));
            const QColor corner =
                picture->pixels().pixelColor(drawn.width() - 1, drawn.height() - 1);
            QCOMPARE(corner.alpha(), filled ? 255 : 0);
        } catch (const tovrin::Exception& thrown) {
            QCOMPARE(QString::fromStdString(thrown.Message()), failure);
        }
        QVERIFY(childProcesses().isEmpty());
    }

    // A metafile's text is drawn inside the helper, whose sandbox lets no font file open: the
    // fonts of every family the converters name were loaded before, and a family that was not
    // falls back to one that was.
    void metafileTextIsDrawnInTheHelper_data() {
        QTest::addColumn<QByteArray>("file");
        const QSize size(120, 60);
        QTest::newRow("windows metafile, Arial")
            << placeableMetafile(size, kPictureColour, QByteArray("\xD2\xE5\xEA\xF1\xF2 Aa"));
        QTest::newRow("enhanced metafile, Arial")
            << enhancedMetafile(size, kPictureColour, QString::fromUtf8("Текст Aa"));
        QTest::newRow("enhanced metafile, Times New Roman, bold") << enhancedMetafile(
            size, kPictureColour, QString::fromUtf8("Текст Aa"), "Times New Roman", 700);
        QTest::newRow("enhanced metafile, a family the system lacks") << enhancedMetafile(
            size, kPictureColour, QString::fromUtf8("Текст Aa"), "No Such Family");
        QTest::newRow("enhanced metafile, an installed family not loaded before")
            << enhancedMetafile(size, kPictureColour, QString::fromUtf8("Текст Aa"), "URW Gothic");
    }
    void metafileTextIsDrawnInTheHelper() {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString name = dir.filePath("drawing.wmf");
        writeBytes(name, file);
        tovrin::picture::HelperProcess spare;
        std::unique_ptr<tovrin::picture::HelperPicture> picture;
        try {
            picture = tovrin::picture::HelperPicture::load(
                tovrin::picture::PictureType::Metafile,
                tovrin::picture::openPictureFile(name.toStdString()), spare, {120, 60});
        } catch (const tovrin::Exception& failure) {
            QFAIL(failure.Message().c_str());
        }
        const QImage& pixels = picture->pixels();
        // The text is black over the picture's colour.
        int dark = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                dark += qGray(pixels.pixel(x, y)) < 60 ? 1 : 0;
            }
        }
        QVERIFY2(dark >= 30, qPrintable(QString::number(dark)));
    }

    // A file the reader holds open without close-on-exec is not the helper's to write to.
    void theHelperHoldsNoneOfTheReadersFiles() {
        QTemporaryDir dir;
        const int held =
            open(QFile::encodeName(dir.filePath("held")).constData(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(held > STDERR_FILENO);
        PictureControl control;
        QTRY_COMPARE(childProcesses().size(), 1);
        const QDir descriptors(QString("/proc/%1/fd").arg(childProcesses()[0]));
        QTRY_COMPARE(descriptors.entryList(QDir::Files | QDir::System).size(), 3);
        close(held);
    }

    // Every picture kept from fuzzing, the ones that crashed a decoder library among them, ends
    // in an answer: the picture, or a failure of the reader's own.
    void everyFuzzingInputEndsInAnAnswer() {
        const QMap<QString, QString> suffixes{{"picture_bmp", "bmp"},
                                              {"picture_ico", "ico"},
                                              {"picture_jpeg", "jpg"},
                                              {"picture_emf", "emf"},
                                              {"picture_wmf", "wmf"}};
        QTemporaryDir dir;
        PictureControl control;
        int inputs = 0;
        for (const QString kind : {"corpus", "regressions"}) {
            for (auto type = suffixes.begin(); type != suffixes.end(); ++type) {
                const QDir folder(QString(TOVRIN_FUZZ_INPUTS) + "/" + kind + "/" + type.key());
                for (const QFileInfo& input : folder.entryInfoList(QDir::Files)) {
                    const QString copy = dir.path() + "/input." + type.value();
                    QFile::remove(copy);
                    QVERIFY(QFile::copy(input.filePath(), copy));
                    const std::string failure = loadFailure(control, copy.toStdString());
                    shown(control);
                    QVERIFY2(failure.find("tovrin-picture-helper") == std::string::npos,
                             qPrintable(input.fileName()));
                    ++inputs;
                }
            }
        }
        QVERIFY(inputs > 0);
    }

private:
    std::unique_ptr<tovrin::Application> app_;
};

// The suite makes its own application for each test.
int main(int argc, char** argv) {
    TestPictureHelper test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_picture_helper.moc"
