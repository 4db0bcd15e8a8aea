// SPDX-License-Identifier: GPL-2.0-or-later
// A window's place on a screen too small for its designed place.
#include <QTest>

#include "screen_fit.h"

class TestScreenFit : public QObject {
    Q_OBJECT

private slots:
    void fittedPlace_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("place");
        // The available area of a 1024 × 768 screen with a 32-pixel panel at the bottom.
        QTest::newRow("fits: stays") << QRect(196, 249, 600, 400) << QPoint(196, 249);
        QTest::newRow("past the right edge") << QRect(196, 100, 870, 400) << QPoint(154, 100);
        QTest::newRow("past the bottom edge") << QRect(100, 249, 600, 640) << QPoint(100, 96);
        QTest::newRow("past both: the reader window")
            << QRect(196, 249, 870, 660) << QPoint(154, 76);
        QTest::newRow("above and left") << QRect(-50, -20, 300, 200) << QPoint(0, 0);
        QTest::newRow("wider than the screen: left edge shows")
            << QRect(300, 10, 1200, 300) << QPoint(0, 10);
        QTest::newRow("taller than the area: top edge shows")
            << QRect(10, 300, 300, 900) << QPoint(10, 0);
    }
    void fittedPlace() {
        QFETCH(QRect, frame);
        QFETCH(QPoint, place);
        QCOMPARE(tovrin::fittedPlace(frame, QRect(0, 0, 1024, 736)), place);
    }
};

QTEST_APPLESS_MAIN(TestScreenFit)
#include "test_screen_fit.moc"
