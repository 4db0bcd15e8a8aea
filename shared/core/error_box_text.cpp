// SPDX-License-Identifier: GPL-2.0-or-later
#include "error_box_text.h"

namespace tovrin {

std::string errorBoxText(std::string_view message) {
    std::string text(message);
    // Compared unsigned, so that a UTF-8 byte above 0x7F counts as high; "!" is below "." and gets
    // nothing.
    if (!text.empty() &&
        static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

}  // namespace tovrin
