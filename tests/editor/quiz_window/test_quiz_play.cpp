// SPDX-License-Identifier: GPL-2.0-or-later
// What Play links into its folder: what the reader may open besides the page being edited, and
// never a name under which writing that page would reach the quiz's own files.
#include <QTest>

#include "quiz_play.h"

class TestQuizPlay : public QObject {
    Q_OBJECT

private slots:
    void linksOnlyWhatTheReaderOpens_data() {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QStringList>("beyondPagesAndMusic");
        QTest::addColumn<int>("page");
        QTest::newRow("no picture") << QByteArray() << QStringList{} << 1;
        QTest::newRow("beside the page") << QByteArray("obl.jpg") << QStringList{"obl.jpg"} << 1;
        QTest::newRow("in a folder")
            << QByteArray("pictures\\map.jpg") << QStringList{"pictures"} << 1;
        QTest::newRow("Cyrillic folder")
            << QByteArray("\xea\xe0\xf0\xf2\xfb\\map.jpg") << QStringList{"карты"} << 1;
        QTest::newRow("under page 1's name")
            << QByteArray("source.nvk\\x.jpg") << QStringList{} << 1;
        QTest::newRow("page 1 itself") << QByteArray("source.nvk") << QStringList{} << 1;
        QTest::newRow("another page") << QByteArray("source2.nvk\\x.jpg") << QStringList{} << 1;
        QTest::newRow("the music") << QByteArray("music.wav") << QStringList{} << 1;
        QTest::newRow("the parent folder")
            << QByteArray("..\\Pictures\\a.jpg") << QStringList{} << 1;
        QTest::newRow("this folder") << QByteArray(".\\a.jpg") << QStringList{} << 1;
        QTest::newRow("an absolute name") << QByteArray("/home/a.jpg") << QStringList{} << 1;
        // Page 3 being edited: page 1 is the quiz's own, and page 3's name is never linked.
        QTest::newRow("page 3 edited") << QByteArray("obl.jpg") << QStringList{"obl.jpg"} << 3;
        QTest::newRow("under page 3's name, page 3 edited")
            << QByteArray("source3.nvk\\x.jpg") << QStringList{} << 3;
    }
    void linksOnlyWhatTheReaderOpens() {
        QFETCH(QByteArray, picture);
        QFETCH(QStringList, beyondPagesAndMusic);
        QFETCH(int, page);
        QStringList expected;
        for (int other = 1; other <= 7; ++other) {
            if (other != page) {
                expected << (other == 1 ? QString("source.nvk")
                                        : QString("source%1.nvk").arg(other));
            }
        }
        expected << "music.wav" << beyondPagesAndMusic;
        QCOMPARE(tovrin::editor::namesPlayed(picture.toStdString(), std::size_t(page)), expected);
    }
};

QTEST_APPLESS_MAIN(TestQuizPlay)
#include "test_quiz_play.moc"
