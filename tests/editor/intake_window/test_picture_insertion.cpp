// SPDX-License-Identifier: GPL-2.0-or-later
// A chosen picture put into a quiz through the real picture helper: copied as it is or written as
// a JPEG, under a name slot 16 can hold, with what it replaces kept; and refused, with nothing
// written, when it is broken, of a type the reader cannot take, or cannot be written.
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTest>
#include <memory>

#include "failures.h"
#include "file_fixture.h"
#include "picture_fixtures.h"
#include "picture_insertion.h"

using tovrin::editor::insertPicture;
using tovrin::editor::VersionHistory;
using tovrin::test::readBytes;
using tovrin::test::writeBytes;

namespace {

QByteArray png(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(200, 60, 20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

}  // namespace

class TestPictureInsertion : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<tovrin::test::ScratchFolder> folder_;
    std::unique_ptr<VersionHistory> history_;

    QStringList quizFiles() const {
        return QDir("quiz").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private slots:
    void init() {
        folder_ = std::make_unique<tovrin::test::ScratchFolder>();
        QVERIFY(folder_->isValid());
        QVERIFY(QDir().mkdir("quiz"));
        history_ = std::make_unique<VersionHistory>((folder_->path() + "/history").toStdString());
    }
    void cleanup() {
        history_.reset();
        folder_.reset();
    }

    void aPictureGoesIntoTheQuiz_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QSize>("size");
        const QByteArray bitmap = tovrin::test::bitmapFile({30, 20}, Qt::blue);
        QTest::newRow("a bitmap, copied") << "Карта.BMP" << bitmap << "Карта.BMP" << QSize(30, 20);
        QTest::newRow("a PNG, made a JPEG")
            << "photo.png" << png({64, 48}) << "photo.jpg" << QSize(64, 48);
        QTest::newRow("a name Windows-1251 cannot hold")
            << "写真.png" << png({8, 8}) << "picture.jpg" << QSize(8, 8);
        QTest::newRow("larger than a JPEG is made")
            << "wide.png" << png({5000, 50}) << "wide.jpg" << QSize(4096, 40);
    }
    void aPictureGoesIntoTheQuiz() {
        QFETCH(QString, chosen);
        QFETCH(QByteArray, file);
        QFETCH(QString, named);
        QFETCH(QSize, size);
        writeBytes(chosen, file);
        // What stood under the name before is kept.
        writeBytes("quiz/" + named, "an earlier picture");
        const std::string name = insertPicture("quiz", chosen.toStdString(), *history_).value();
        QCOMPARE(QString::fromStdString(name), named);
        QCOMPARE(QImage("quiz/" + named).size(), size);
        if (named == chosen) {
            QCOMPARE(readBytes("quiz/" + named), file);
        }
        QCOMPARE(history_->versions().size(), std::size_t{1});
        QCOMPARE(history_->read(history_->versions().front()), std::string("an earlier picture"));
    }

    // Refused in Russian with the reader's or the system's words; nothing is written or kept.
    void aPictureThatCannotGoInIsRefused_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("said");
        const QByteArray whole = png({40, 40});
        QTest::newRow("not a JPEG") << "photo.jpg" << QByteArray("not a picture")
                                    << "Картинка «photo.jpg» не вставлена: JPEG error #";
        QTest::newRow("a PNG cut short") << "photo.png" << whole.left(whole.size() / 2)
                                         << "Картинка «photo.png» не вставлена: Picture is not "
                                            "valid";
        QTest::newRow("a type the reader cannot take")
            << "photo.tiff" << whole << "Картинка «photo.tiff» не вставлена: читалка показывает";
        QTest::newRow("the quiz's folder gone")
            << "photo.png" << whole << "Картинка «photo.png» не вставлена: Cannot create file";
    }
    void aPictureThatCannotGoInIsRefused() {
        QFETCH(QString, chosen);
        QFETCH(QByteArray, file);
        QFETCH(QString, said);
        writeBytes(chosen, file);
        std::string quiz = "quiz";
        if (QString(QTest::currentDataTag()).contains("gone")) {
            quiz = "gone";
        }
        QString thrown;
        try {
            insertPicture(quiz, chosen.toStdString(), *history_);
        } catch (const tovrin::Exception& failure) {
            thrown = QString::fromStdString(failure.Message());
        }
        QVERIFY2(thrown.startsWith(said), qPrintable(thrown));
        QVERIFY(quizFiles().isEmpty());
        QVERIFY(history_->versions().empty());
    }

    // Cancelled at any point the progress box hears of, the quiz is as it was: what stood under
    // the name stays, and nothing half-copied is left beside it.
    void aCancelledInsertionChangesNothing_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("cancelAt");
        const QByteArray bitmap = tovrin::test::bitmapFile({800, 600}, Qt::blue);
        QTest::newRow("a bitmap, once checked") << "map.bmp" << bitmap << 1;
        QTest::newRow("a bitmap, while copied") << "map.bmp" << bitmap << 2;
        QTest::newRow("a PNG, once made a JPEG") << "photo.png" << png({64, 48}) << 1;
    }
    void aCancelledInsertionChangesNothing() {
        QFETCH(QString, chosen);
        QFETCH(QByteArray, file);
        QFETCH(int, cancelAt);
        writeBytes(chosen, file);
        const QString named = chosen.endsWith(".png") ? "photo.jpg" : chosen;
        writeBytes("quiz/" + named, "an earlier picture");
        int told = 0;
        const auto inserted = insertPicture("quiz", chosen.toStdString(), *history_,
                                            [&](double) { return ++told < cancelAt; });
        QVERIFY(!inserted);
        QVERIFY(told >= cancelAt);
        QCOMPARE(quizFiles(), QStringList({named}));
        QCOMPARE(readBytes("quiz/" + named), QByteArray("an earlier picture"));
    }
};

QTEST_MAIN(TestPictureInsertion)
#include "test_picture_insertion.moc"
