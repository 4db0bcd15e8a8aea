// SPDX-License-Identifier: GPL-2.0-or-later
#include "qt_text.h"

#include "cp1251.h"

namespace tovrin {

// Converts text through UTF-16 in both directions and leaves the character mapping to the cp1251
// functions. toQStringLines also shortens line breaks while it decodes, writing into one buffer
// sized before the loop.
QString toQString(std::string_view bytes) {
    return QString::fromStdU16String(cp1251::toUtf16(bytes));
}

QString toQStringLines(std::string_view bytes) {
    // Decoded straight into the string: a large project is converted once, not copied again.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    std::size_t written = 0;
    while (!bytes.empty()) {
        // Only the pair CR LF is a break; a lone CR or LF stays in the piece and is decoded with
        // it.
        std::size_t piece = bytes.find("\r\n");
        piece = piece == std::string_view::npos ? bytes.size() : piece;
        written += cp1251::toUtf16(bytes.substr(0, piece), out + written);
        if (piece == bytes.size()) {
            break;
        }
        out[written++] = u'\n';
        bytes.remove_prefix(piece + 2);
    }
    // The buffer had one unit for each byte, and each break used one for two bytes: "ab", CR LF,
    // "c" is 5 bytes and leaves 4 units.
    text.truncate(static_cast<qsizetype>(written));
    return text;
}

std::string fromQString(const QString& text) {
    return cp1251::fromUtf16(text.toStdU16String());
}

}  // namespace tovrin
