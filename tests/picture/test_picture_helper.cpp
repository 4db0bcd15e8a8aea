// SPDX-License-Identifier: GPL-2.0-or-later
// The picture helper as the reader meets it: the decoder libraries never load in the reader, and
// a helper that dies, stalls or is slow costs the reader only the picture's own error.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "application.h"
#include "failures.h"
#include "file_fixture.h"
#include "loaded_libraries.h"
#include "picture_control.h"
#include "picture_file.h"
#include "picture_fixtures.h"
#include "picture_views.h"

using tovrin::reader::PictureControl;
using namespace tovrin::test;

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
        // A deadline shorter than the reader's, so that the stopped helper is not waited for long.
        PictureControl control(nullptr, std::chrono::milliseconds(1000));
        // Started by the event loop.
        QTRY_COMPARE(childProcesses().size(), 1);
        QCOMPARE(kill(childProcesses()[0], signal), 0);
        QCOMPARE(QString::fromStdString(loadFailure(control, nameIn(dir, name))), failure);
        QVERIFY(childProcesses().isEmpty());
        QCOMPARE(loadFailure(control, nameIn(dir, name)), std::string());
        QVERIFY(shown(control).pixelColor(5, 5) != kWindowColour);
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

    // A sparse picture costs what it holds: the reader never reads it, and the helper reads only
    // its data. One larger than any picture can be is refused unread.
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
