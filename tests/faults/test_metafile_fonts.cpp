// SPDX-License-Identifier: GPL-2.0-or-later
// Windows metafiles on a machine without the URW fonts that libwmf looks for in its own font
// folder: that folder is hidden behind an empty file system of the test's own, and metafiles,
// with text and without, still draw with the fonts the system's configuration offers.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "application.h"
#include "failures.h"
#include "file_fixture.h"
#include "picture_control.h"
#include "picture_fixtures.h"
#include "private_mounts.h"
#include "qt_text.h"

using tovrin::reader::PictureControl;
using namespace tovrin::test;

namespace {

// Where libwmf looks for its fonts, the folder of Debian's fonts-urw-base35.
const QString kLibwmfFontFolder = "/usr/share/fonts/type1/urw-base35";

// Why the font folder could not be hidden; empty when it was, or when there is none.
std::string fontsNotHidden = "not tried";

// Before anything reads the font configuration, which would remember the hidden files.
void hideLibwmfFonts() {
    if (const auto unavailable = enterPrivateMounts()) {
        fontsNotHidden = *unavailable;
        return;
    }
    fontsNotHidden.clear();
    if (QFileInfo(kLibwmfFontFolder).isDir()) {
        mountSmallDisk(kLibwmfFontFolder, 4096, fontsNotHidden);
    }
}

}  // namespace

class TestMetafileFonts : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (!fontsNotHidden.empty()) {
            QSKIP(("libwmf's font folder cannot be hidden here: " + fontsNotHidden).c_str());
        }
        QVERIFY(QDir(kLibwmfFontFolder).isEmpty());
        app_ = std::make_unique<tovrin::Application>("test_metafile_fonts");
    }
    void cleanup() { app_.reset(); }

    void metafilesDrawWithTheSystemsFonts_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no text") << QByteArray();
        QTest::newRow("Cyrillic text in Arial") << QByteArray("\xCE\xF2\xE2\xE5\xF2 & <ok>");
    }
    void metafilesDrawWithTheSystemsFonts() {
        QFETCH(QByteArray, text);
        const QColor colour(210, 105, 30);
        QTemporaryDir dir;
        writeBytes(dir.path() + "/drawing.wmf", placeableMetafile({120, 60}, colour, text));

        PictureControl control;
        try {
            control.LoadPicture(tovrin::fromQString(dir.path() + "/drawing.wmf"));
        } catch (const tovrin::Exception& failure) {
            QFAIL(failure.Message().c_str());
        }
        QCOMPARE(control.drawnSize(), QSize(120, 60));
        QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        control.render(&image);
        QCOMPARE(image.pixelColor(100, 30), colour);
    }

    // The fonts change nothing for a file that is not a metafile.
    void anInvalidMetafileIsStillNotValid() {
        QTemporaryDir dir;
        writeBytes(dir.path() + "/bad.wmf", "This is not a picture at all.");
        PictureControl control;
        QVERIFY_THROWS_EXCEPTION(tovrin::EInvalidGraphic,
                                 control.LoadPicture(tovrin::fromQString(dir.path() + "/bad.wmf")));
    }

private:
    std::unique_ptr<tovrin::Application> app_;
};

int main(int argc, char** argv) {
    hideLibwmfFonts();
    TestMetafileFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_metafile_fonts.moc"
