// SPDX-License-Identifier: GPL-2.0-or-later
// What Play links into its folder: what the reader may open besides page 1, and never a name under
// which writing page 1 would reach the quiz's own files.
#include <QTest>

#include "quiz_play.h"

class TestQuizPlay : public QObject {
    Q_OBJECT

private slots:
    void linksOnlyWhatTheReaderOpens_data() {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QStringList>("beyondPagesAndMusic");
        QTest::newRow("no picture") << QByteArray() << QStringList{};
        QTest::newRow("beside the page") << QByteArray("obl.jpg") << QStringList{"obl.jpg"};
        QTest::newRow("in a folder") << QByteArray("pictures\\map.jpg") << QStringList{"pictures"};
        QTest::newRow("Cyrillic folder")
            << QByteArray("\xea\xe0\xf0\xf2\xfb\\map.jpg") << QStringList{"карты"};
        QTest::newRow("under page 1's name") << QByteArray("source.nvk\\x.jpg") << QStringList{};
        QTest::newRow("page 1 itself") << QByteArray("source.nvk") << QStringList{};
        QTest::newRow("another page") << QByteArray("source2.nvk\\x.jpg") << QStringList{};
        QTest::newRow("the music") << QByteArray("music.wav") << QStringList{};
        QTest::newRow("the parent folder") << QByteArray("..\\Pictures\\a.jpg") << QStringList{};
        QTest::newRow("this folder") << QByteArray(".\\a.jpg") << QStringList{};
        QTest::newRow("an absolute name") << QByteArray("/home/a.jpg") << QStringList{};
    }
    void linksOnlyWhatTheReaderOpens() {
        QFETCH(QByteArray, picture);
        QFETCH(QStringList, beyondPagesAndMusic);
        const QStringList expected =
            QStringList{"source2.nvk", "source3.nvk", "source4.nvk", "source5.nvk",
                        "source6.nvk", "source7.nvk", "music.wav"} +
            beyondPagesAndMusic;
        QCOMPARE(tovrin::editor::namesPlayed(picture.toStdString()), expected);
    }
};

QTEST_APPLESS_MAIN(TestQuizPlay)
#include "test_quiz_play.moc"
