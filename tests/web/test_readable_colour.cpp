// SPDX-License-Identifier: GPL-2.0-or-later
// The page's text colours: the contrast of two colours as the accessibility guidelines measure
// it, and the reader's colours changed as little as they must be to reach it on each theme.
#include <QTest>
#include <array>
#include <cstdint>

#include "colour_themes.h"
#include "readable_colour.h"
#include "window_texts.h"

using tovrin::web::contrastRatio;
using tovrin::web::kLeastTextContrast;
using tovrin::web::readableOn;

class TestReadableColour : public QObject {
    Q_OBJECT

private slots:
    void contrast_data() {
        QTest::addColumn<std::uint32_t>("colour");
        QTest::addColumn<std::uint32_t>("background");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << 0x000000u << 0xFFFFFFu << 21.0;
        QTest::newRow("white on black, the same") << 0xFFFFFFu << 0x000000u << 21.0;
        QTest::newRow("a colour on itself") << 0x99B4D1u << 0x99B4D1u << 1.0;
        // Values the guidelines' own examples give.
        QTest::newRow("#777 on white") << 0x777777u << 0xFFFFFFu << 4.48;
        QTest::newRow("blue on black") << 0x0000FFu << 0x000000u << 2.44;
        QTest::newRow("blue on maroon") << 0x0000FFu << 0x800000u << 1.27;
    }
    void contrast() {
        QFETCH(std::uint32_t, colour);
        QFETCH(std::uint32_t, background);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(contrastRatio(colour, background) - ratio) < 0.01,
                 qPrintable(QString::number(contrastRatio(colour, background))));
    }

    // A readable colour stays as it is; one that is not moves towards black or white, keeping its
    // hue, only as far as it must.
    void readable_data() {
        QTest::addColumn<std::uint32_t>("colour");
        QTest::addColumn<std::uint32_t>("background");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("lighter");
        QTest::newRow("blue on white") << 0x0000FFu << 0xFFFFFFu << true << false;
        QTest::newRow("blue on cyan") << 0x0000FFu << 0x00FFFFu << true << false;
        QTest::newRow("blue on the standard theme") << 0x0000FFu << 0x99B4D1u << false << false;
        QTest::newRow("blue on black") << 0x0000FFu << 0x000000u << false << true;
        QTest::newRow("blue on maroon") << 0x0000FFu << 0x800000u << false << true;
        QTest::newRow("grey text on black") << 0x6D6D6Du << 0x000000u << false << true;
    }
    void readable() {
        QFETCH(std::uint32_t, colour);
        QFETCH(std::uint32_t, background);
        QFETCH(bool, kept);
        QFETCH(bool, lighter);
        const std::uint32_t shown = readableOn(colour, background);
        QVERIFY(contrastRatio(shown, background) >= kLeastTextContrast);
        if (kept) {
            QCOMPARE(shown, colour);
            return;
        }
        // Moved, and by little: the contrast reached is the least that will do.
        QVERIFY(contrastRatio(shown, background) < kLeastTextContrast + 0.2);
        const auto channels = [](std::uint32_t c) {
            return std::array<int, 3>{int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
        };
        const auto before = channels(colour);
        const auto after = channels(shown);
        for (std::size_t i = 0; i < 3; ++i) {
            QVERIFY(lighter ? after[i] >= before[i] : after[i] <= before[i]);
        }
    }

    // The info text can be read on every theme the reader offers.
    void infoTextOnEveryTheme() {
        for (const auto& theme : tovrin::player::kColourThemes) {
            QVERIFY2(contrastRatio(readableOn(tovrin::player::kInfoColour, theme.colour),
                                   theme.colour) >= kLeastTextContrast,
                     theme.item.data());
        }
    }
};

QTEST_APPLESS_MAIN(TestReadableColour)
#include "test_readable_colour.moc"
