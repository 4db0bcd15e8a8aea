// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows-1251 codec, checked byte for byte against the system's iconv tables.
#include <iconv.h>

#include <QTest>

#include "cp1251.h"

namespace cp1251 = tovrin::cp1251;

namespace {

// The system's own conversion of one byte, or an empty string where it has none.
std::u16string iconvDecode(unsigned char byte) {
    // Naming the byte order keeps iconv from writing a byte order mark before the character. The
    // result is read as char16_t, which fits a little-endian machine.
    iconv_t converter = iconv_open("UTF-16LE", "CP1251");
    char in[1] = {static_cast<char>(byte)};
    char16_t out[4] = {};
    char* inPointer = in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    // iconv reports failure as -1 cast to size_t. The converter is already closed, so both returns
    // leave nothing open.
    if (result == static_cast<std::size_t>(-1)) {
        return {};
    }
    // iconv lowers outLeft by the bytes it wrote: one character leaves 6 of 8, and (8 - 6) / 2
    // gives a length of 1.
    return std::u16string(out, (sizeof out - outLeft) / sizeof(char16_t));
}

}  // namespace

class TestTextEncoding : public QObject {
    Q_OBJECT

private slots:
    void everyByteDecodesAsTheSystemTableSays() {
        // An int, because an unsigned char would wrap from 255 to 0 and the loop would never end.
        for (int byte = 0; byte < 256; ++byte) {
            const std::string one(1, static_cast<char>(byte));
            const std::u16string ours = cp1251::toUtf16(one);
            const std::u16string system = iconvDecode(static_cast<unsigned char>(byte));
            // 0x98 has no character in the code page; it is kept as U+0098 so that it survives.
            const std::u16string expected =
                system.empty() ? std::u16string(1, char16_t(byte)) : system;
            QVERIFY2(ours == expected, qPrintable(QString::number(byte, 16)));
            // Decoding must lose nothing: each byte has to come back through UTF-16 and through
            // UTF-8, 0x98 included.
            QCOMPARE(cp1251::fromUtf16(ours), one);
            QCOMPARE(cp1251::fromUtf8(cp1251::toUtf8(one)), one);
        }
    }

    void charactersWithoutAByteBecomeAQuestionMark_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Russian") << QString::fromUtf8("Привет, Ёж!")
                                 << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6!");
        QTest::newRow("euro and numero") << QString::fromUtf8("€№") << QByteArray("\x88\xB9");
        QTest::newRow("Chinese") << QString::fromUtf8("a日b") << QByteArray("a?b");
        // The emoji is two UTF-16 units and four UTF-8 bytes, yet both conversions must give a
        // single question mark.
        QTest::newRow("an emoji is one character") << QString::fromUtf8("a😀b") << QByteArray("a?b");
        QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    }
    void charactersWithoutAByteBecomeAQuestionMark() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(QByteArray::fromStdString(cp1251::fromUtf16(text.toStdU16String())), bytes);
        QCOMPARE(QByteArray::fromStdString(cp1251::fromUtf8(text.toUtf8().toStdString())), bytes);
    }

    // Kept as bytes, since a QString could not carry malformed UTF-8. Each rejected byte gives its
    // own question mark: C0 can start no valid sequence and AF is then a stray continuation, so
    // two come out. After ED a byte of A0 is not allowed, so the encoded surrogate gives three.
    void malformedUtf8BecomesAQuestionMark_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("stray continuation") << QByteArray("a\x80z") << QByteArray("a?z");
        QTest::newRow("cut sequence at the end") << QByteArray("a\xD0") << QByteArray("a?");
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QByteArray("??");
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("???");
    }
    void malformedUtf8BecomesAQuestionMark() {
        QFETCH(QByteArray, utf8);
        QFETCH(QByteArray, bytes);
        QCOMPARE(QByteArray::fromStdString(cp1251::fromUtf8(utf8.toStdString())), bytes);
    }
};

// The codec works on plain strings, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestTextEncoding)
#include "test_text_encoding.moc"
