// SPDX-License-Identifier: GPL-2.0-or-later
// How much of a picture file is its picture: a JPEG to its end marker, whatever follows it (a
// hole of a gigabyte, bytes appended, a thumbnail's own markers inside its metadata), read
// without touching the hole; every other type whole.
#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryFile>
#include <QTest>

#include "libjpeg_files.h"
#include "picture_extent.h"
#include "picture_fixtures.h"
#include "unique_fd.h"

using tovrin::UniqueFd;
using tovrin::picture::pictureExtent;
using tovrin::picture::PictureType;
using namespace tovrin::test;

namespace {

// An APP1 segment holding a whole small JPEG, end marker and all, as a camera's thumbnail is.
QByteArray withThumbnail(const QByteArray& jpeg, const QByteArray& thumbnail) {
    const int length = static_cast<int>(thumbnail.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
    segment.append(thumbnail);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

}  // namespace

class TestPictureExtent : public QObject {
    Q_OBJECT

private slots:
    void extents_data() {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<qint64>("hole");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("whole");
        const QByteArray jpeg = jpegFile({40, 30}, Qt::red);
        QTest::newRow("a JPEG") << jpeg << QByteArray() << qint64{0} << int(PictureType::Jpeg)
                                << false;
        QTest::newRow("a JPEG with bytes after it") << jpeg << QByteArray("#!/bin/sh\nrm -rf ~\n")
                                                    << qint64{0} << int(PictureType::Jpeg) << false;
        QTest::newRow("a JPEG with a gigabyte's hole after it")
            << jpeg << QByteArray("end") << (qint64{1} << 30) << int(PictureType::Jpeg) << false;
        QTest::newRow("a JPEG whose metadata holds a thumbnail")
            << withThumbnail(jpeg, jpegFile({8, 8}, Qt::blue)) << QByteArray("tail") << qint64{0}
            << int(PictureType::Jpeg) << false;
        QTest::newRow("a progressive JPEG of many scans")
            << manyScanJpegFile({32, 32}, Qt::green) << QByteArray("tail") << qint64{0}
            << int(PictureType::Jpeg) << false;
        QTest::newRow("a JPEG cut before its end marker")
            << jpeg.left(jpeg.size() - 2) << QByteArray() << qint64{0} << int(PictureType::Jpeg)
            << true;
        QTest::newRow("not a JPEG at all") << QByteArray("GIF89a not a jpeg") << QByteArray("tail")
                                           << qint64{0} << int(PictureType::Jpeg) << true;
        QTest::newRow("a bitmap, whole") << bitmapFile({8, 8}, Qt::red) << QByteArray("tail")
                                         << qint64{0} << int(PictureType::Bitmap) << true;
    }
    void extents() {
        QFETCH(QByteArray, picture);
        QFETCH(QByteArray, after);
        QFETCH(qint64, hole);
        QFETCH(int, type);
        QFETCH(bool, whole);
        QTemporaryFile file;
        QVERIFY(file.open());
        QVERIFY(file.write(picture) == picture.size());
        if (hole > 0) {
            QVERIFY(file.seek(picture.size() + hole));
        }
        QVERIFY(file.write(after) == after.size());
        QVERIFY(file.flush());
        const UniqueFd fd(::open(file.fileName().toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC));
        const auto size = static_cast<std::size_t>(file.size());
        const std::size_t extent = pictureExtent(fd.get(), size, static_cast<PictureType>(type));
        QCOMPARE(extent, whole ? size : static_cast<std::size_t>(picture.size()));
    }
};

QTEST_GUILESS_MAIN(TestPictureExtent)
#include "test_picture_extent.moc"
