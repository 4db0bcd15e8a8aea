// SPDX-License-Identifier: GPL-2.0-or-later
#include "cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tovrin::cp1251 {
namespace {

// Unicode of the bytes 0x80 to 0xFF; the bytes below 0x80 are ASCII.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// One pair of the encoding table: a character and the byte from 0x80 up that stands for it.
struct Encoding {
    char16_t unicode;
    unsigned char byte;
};

// The upper half sorted by Unicode, for encoding.
constexpr std::array<Encoding, 128> kByUnicode = [] {
    std::array<Encoding, 128> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = {kUpperHalf[i], static_cast<unsigned char>(0x80 + i)};
    }
    // The binary search in encodeCodePoint needs this order, which the byte order does not give:
    // byte 0x80 is U+0402, but byte 0xA8 is the smaller U+0401.
    std::sort(table.begin(), table.end(),
              [](const Encoding& a, const Encoding& b) { return a.unicode < b.unicode; });
    return table;
}();

char16_t decodeByte(unsigned char byte) {
    return byte < 0x80 ? static_cast<char16_t>(byte) : kUpperHalf[byte - 0x80];
}

// ASCII maps to itself and the rest is looked up in kByUnicode: U+0411 finds the entry with byte
// 0xC1. Whatever has no entry, U+FFFD from readUtf8 included, becomes kReplacement.
char encodeCodePoint(char32_t codePoint) {
    if (codePoint < 0x80) {
        return static_cast<char>(codePoint);
    }
    // This must come before the narrowing to char16_t below: U+10410 would be cut to U+0410 and
    // wrongly written as byte 0xC0.
    if (codePoint > 0xFFFF) {
        return kReplacement;
    }
    const auto found = std::lower_bound(
        kByUnicode.begin(), kByUnicode.end(), static_cast<char16_t>(codePoint),
        [](const Encoding& entry, char16_t value) { return entry.unicode < value; });
    // The search gives the first entry not below the character, which may be a larger one or the
    // end, so equality is checked too.
    if (found == kByUnicode.end() || found->unicode != codePoint) {
        return kReplacement;
    }
    return static_cast<char>(found->byte);
}

// Writes at most three bytes, which covers code points up to U+FFFF; its caller passes only what
// decodeByte returns. U+0410 takes the two-byte branch and gives D0 90, U+20AC the three-byte one
// and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Reads one UTF-8 sequence at text[i] and advances i past it; a malformed one reads as U+FFFD
// and advances by one byte.
char32_t readUtf8(std::string_view text, std::size_t& i) {
    constexpr char32_t kMalformed = 0xFFFD;
    // The caller guarantees that i is inside the text. The lead byte's high bits give the sequence
    // length, and its remaining bits start the code point.
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t codePoint = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        // A continuation byte with no lead before it, or a byte from 0xF8 up, cannot start a
        // sequence.
        ++i;
        return kMalformed;
    }
    // A sequence cut off by the end of the text gives up only its lead byte, so a final E2 82 is
    // read as two malformed characters.
    if (i + length > text.size()) {
        ++i;
        return kMalformed;
    }
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        // Only the lead is skipped, so the byte that broke the sequence is read again as a
        // possible start and a valid character there is kept.
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kMalformed;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each length, indexed by length. It rejects overlong
    // forms: C0 80 decodes to 0, below the 0x80 that two bytes require. Surrogates and values
    // above U+10FFFF are refused as well.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++i;
        return kMalformed;
    }
    i += length;
    return codePoint;
}

}  // namespace

// Each byte becomes exactly one UTF-16 unit, so the result can be sized in advance and positions
// match in both texts.
std::u16string toUtf16(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    std::transform(bytes.begin(), bytes.end(), text.begin(),
                   [](char byte) { return decodeByte(static_cast<unsigned char>(byte)); });
    return text;
}

// No terminating zero is written.
std::size_t toUtf16(std::string_view bytes, char16_t* out) {
    std::transform(bytes.begin(), bytes.end(), out,
                   [](char byte) { return decodeByte(static_cast<unsigned char>(byte)); });
    return bytes.size();
}

std::string fromUtf16(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool highSurrogate = unit >= 0xD800 && unit <= 0xDBFF;
        if (highSurrogate && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Skips the low half, so a pair yields one replacement: the high half encoded below is
            // never in the table. An unpaired surrogate also yields one.
            ++i;
        }
        bytes += encodeCodePoint(unit);
    }
    return bytes;
}

std::string toUtf8(std::string_view bytes) {
    std::string out;
    // Two bytes suffice for a Cyrillic letter; a text rich in three-byte characters such as U+20AC
    // just makes the string grow.
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        appendUtf8(out, decodeByte(static_cast<unsigned char>(byte)));
    }
    return out;
}

std::string fromUtf8(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // readUtf8 advances i by at least one byte even on malformed input, so the loop always
        // ends.
        bytes += encodeCodePoint(readUtf8(utf8, i));
    }
    return bytes;
}

}  // namespace tovrin::cp1251
