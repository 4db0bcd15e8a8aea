// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows-1251 code page: the programs' text bytes to Unicode and back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovrin::cp1251 {

// The byte written for a character that has no Windows-1251 byte.
inline constexpr char kReplacement = '?';

// Decodes Windows-1251 bytes to UTF-16. The one undefined byte 0x98 maps to U+0098.
std::u16string toUtf16(std::string_view bytes);
// The same into `out`, which has room for bytes.size() characters; returns bytes.size().
std::size_t toUtf16(std::string_view bytes, char16_t* out);

// Encodes UTF-16 to Windows-1251; every character without a byte (a surrogate pair counts as
// one character) becomes "?".
std::string fromUtf16(std::u16string_view text);

// Decodes Windows-1251 bytes to UTF-8.
std::string toUtf8(std::string_view bytes);

// Encodes UTF-8 to Windows-1251; characters without a byte and malformed sequences become "?".
std::string fromUtf8(std::string_view utf8);

}  // namespace tovrin::cp1251
