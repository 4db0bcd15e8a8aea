// SPDX-License-Identifier: GPL-2.0-or-later
// How a chosen picture goes into a quiz: as it is or made a JPEG, under a name slot 16 can hold,
// and slot 16 set in a page's text.
#include <QTest>
#include <string>

#include "cp1251.h"
#include "picture_intake.h"

using tovrin::editor::PictureIntake;

Q_DECLARE_METATYPE(PictureIntake)

class TestPictureIntake : public QObject {
    Q_OBJECT

private slots:
    void namedAsSlot16CanHoldIt_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<PictureIntake>("intake");
        QTest::addColumn<QString>("name");
        QTest::newRow("a JPEG") << "/home/t/Фото/Карта.JPG" << PictureIntake::Copied << "Карта.JPG";
        QTest::newRow("a metafile") << "/m/plan.emf" << PictureIntake::Copied << "plan.emf";
        QTest::newRow("a PNG") << "/m/карта мира.png" << PictureIntake::MadeJpeg
                               << "карта мира.jpg";
        QTest::newRow("a WebP") << "/m/a.b.WEBP" << PictureIntake::MadeJpeg << "a.b.jpg";
        QTest::newRow("a GIF") << "/m/anim.gif" << PictureIntake::MadeJpeg << "anim.jpg";
        QTest::newRow("a name Windows-1251 cannot hold")
            << "/m/地図.png" << PictureIntake::MadeJpeg << "picture.jpg";
        QTest::newRow("a backslash in the name")
            << "/m/a\\b.bmp" << PictureIntake::Copied << "picture.bmp";
        QTest::newRow("a TIFF") << "/m/scan.tiff" << PictureIntake::Refused << "scan.tiff";
        QTest::newRow("no extension") << "/m/scan" << PictureIntake::Refused << "scan";
    }
    void namedAsSlot16CanHoldIt() {
        QFETCH(QString, chosen);
        QFETCH(PictureIntake, intake);
        QFETCH(QString, name);
        QCOMPARE(tovrin::editor::pictureIntakeOf(chosen.toStdString()), intake);
        QCOMPARE(
            QString::fromStdString(tovrin::editor::pictureNameInQuiz(chosen.toStdString(), intake)),
            name);
    }

    void slot16IsSetAndNothingElse_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("in place") << QByteArray("a\r\nb\r\nc\r\n") << 1
                                  << QByteArray("a\r\nX\r\nc\r\n");
        QTest::newRow("the last line, with no break after it")
            << QByteArray("a\r\nb") << 1 << QByteArray("a\r\nX\r\n");
        QTest::newRow("past the end")
            << QByteArray("a\r\nb") << 3 << QByteArray("a\r\nb\r\n\r\nX\r\n");
        QTest::newRow("an empty text") << QByteArray() << 2 << QByteArray("\r\n\r\nX\r\n");
        QTest::newRow("the first line") << QByteArray("a\r\n") << 0 << QByteArray("X\r\n");
    }
    void slot16IsSetAndNothingElse() {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QByteArray, result);
        QCOMPARE(QByteArray::fromStdString(
                     tovrin::editor::withSlot(text.toStdString(), std::size_t(line), "X")),
                 result);
    }

    // The dialog offers every name the quiz takes, and only those: each pattern's name is taken,
    // and a type added to the tables comes with its pattern.
    void theDialogOffersWhatTheQuizTakes() {
        const std::vector<std::string> patterns = tovrin::editor::pictureNamePatterns();
        QCOMPARE(QString::fromStdString(patterns.front()), QString("*.jpg"));
        QStringList names;
        for (const std::string& pattern : patterns) {
            QVERIFY(tovrin::editor::pictureIntakeOf("a" + pattern.substr(1)) !=
                    tovrin::editor::PictureIntake::Refused);
            names << QString::fromStdString(pattern);
        }
        QCOMPARE(names.join(' '),
                 QString("*.jpg *.jpeg *.png *.gif *.webp *.bmp *.ico *.wmf *.emf"));
    }
};

QTEST_APPLESS_MAIN(TestPictureIntake)
#include "test_picture_intake.moc"
