// SPDX-License-Identifier: GPL-2.0-or-later
// The window layer's bridge between the programs' Windows-1251 bytes and Qt strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tovrin {

// Windows-1251 bytes for display.
QString toQString(std::string_view bytes);

// Windows-1251 text with CR LF breaks as a text view takes it: every CR LF becomes one LF.
QString toQStringLines(std::string_view bytes);

// Displayed text back to Windows-1251 bytes; a character without a byte becomes "?".
std::string fromQString(const QString& text);

}  // namespace tovrin
