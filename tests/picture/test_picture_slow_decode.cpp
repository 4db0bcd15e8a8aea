// SPDX-License-Identifier: GPL-2.0-or-later
// A picture whose decode is slow, decoded by the picture helper while the reader goes on: the
// window paints meanwhile, and shows the picture once its pixels come.
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "application.h"
#include "file_fixture.h"
#include "libjpeg_files.h"
#include "modal_box_answerer.h"
#include "picture_control.h"
#include "picture_fixtures.h"
#include "picture_views.h"

using tovrin::reader::PictureControl;
using namespace tovrin::test;

class TestPictureSlowDecode : public QObject {
    Q_OBJECT

private slots:
    // 384 passes over a picture decoded at 500 x 500: longer than a paint may wait. The window
    // paints the picture transparent meanwhile, and again once the pixels come.
    void aSlowDecodeLeavesTheWindowPainting() {
        QTemporaryDir dir;
        writeBytes(dir.path() + "/slow.jpg",
                   withJpegSize(manyScanJpegFile({16, 16}, kPictureColour), {4000, 4000}));
        PictureControl control;
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        ModalBoxAnswerer answerer;
        control.LoadPicture((dir.path() + "/slow.jpg").toStdString());
        QCOMPARE(shown(control).pixelColor(5, 5), kWindowColour);
        QCOMPARE(control.decodedSize(), QSize(0, 0));
        // Shown once they come, through the window's own repaint.
        QTRY_COMPARE_WITH_TIMEOUT(control.decodedSize(), QSize(500, 500), 30'000);
        // Past the 16 × 16 pixels the file holds, a JPEG decodes to mid grey.
        QCOMPARE(shown(control).pixelColor(100, 100), QColor(128, 128, 128));
        QVERIFY(answerer.boxes().isEmpty());
    }
};

int main(int argc, char** argv) {
    tovrin::Application application("test_picture_slow_decode");
    application.setTitle("Tovrin Engine Reader");
    TestPictureSlowDecode test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_picture_slow_decode.moc"
