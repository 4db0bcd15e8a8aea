// SPDX-License-Identifier: GPL-2.0-or-later
// The document's line rules written the plain way, byte by byte, to hold the fast code against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovrin::fuzz {

// Cut at the first NUL; CR LF, a lone CR and a lone LF each become CR LF.
inline std::string referenceNormalised(std::string_view input) {
    std::string out;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const char byte = input[i];
        if (byte == '\0') {
            break;
        }
        if (byte == '\r' || byte == '\n') {
            out += "\r\n";
            if (byte == '\r' && i + 1 < input.size() && input[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += byte;
        }
    }
    return out;
}

// The lines of normalised text, a final empty line not counted.
inline std::vector<std::string> referenceLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t breakAt = text.find("\r\n", start);
        if (breakAt == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, breakAt - start));
        start = breakAt + 2;
    }
    return lines;
}

}  // namespace tovrin::fuzz
