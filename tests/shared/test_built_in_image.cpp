// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures built into the programs, read in their known format: the picture itself, no guessing
// from the content, and no image plugin loaded but the one of that format.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "built_in_image.h"
#include "loaded_libraries.h"

namespace {

bool pluginLoaded(const char* name) {
    return tovrin::test::isLoaded(QByteArray("/imageformats/") + name);
}

}  // namespace

class TestBuiltInImage : public QObject {
    Q_OBJECT

private slots:
    // First, while this process has read no picture at all.
    void readsWithoutAskingOtherPlugins() {
        const QImage icon = tovrin::readBuiltInImage(TOVRIN_ASSETS "/icon.png", "png");
        QCOMPARE(icon.size(), QSize(16, 16));
        for (const char* plugin : {"libqgif.so", "libqico.so", "libqsvg.so", "libqjpeg.so"}) {
            QVERIFY2(!pluginLoaded(plugin), plugin);
        }
        const QImage logo = tovrin::readBuiltInImage(TOVRIN_ASSETS "/splash_logo.jpg", "jpeg");
        QCOMPARE(logo.size(), QSize(620, 275));
        for (const char* plugin : {"libqgif.so", "libqico.so", "libqsvg.so"}) {
            QVERIFY2(!pluginLoaded(plugin), plugin);
        }
    }

    void formatIsNotGuessed_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("jpeg read as png") << "splash_logo.jpg" << QByteArray("png");
        QTest::newRow("png read as jpeg") << "icon.png" << QByteArray("jpeg");
    }
    void formatIsNotGuessed() {
        QFETCH(QString, file);
        QFETCH(QByteArray, format);
        QVERIFY(
            tovrin::readBuiltInImage(QStringLiteral(TOVRIN_ASSETS "/") + file, format.constData())
                .isNull());
    }

    void missingFileGivesNoPicture() {
        QTemporaryDir dir;
        QVERIFY(tovrin::readBuiltInImage(dir.filePath(QStringLiteral("none.png")), "png").isNull());
    }
};

QTEST_MAIN(TestBuiltInImage)
#include "test_built_in_image.moc"
