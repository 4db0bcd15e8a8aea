// SPDX-License-Identifier: GPL-2.0-or-later
#include "failure_texts.h"

namespace tovrin::texts {

std::string formatMessage(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string result;
    result.reserve(pattern.size() + 64);
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool placeholder = pattern[i] == '%' && i + 1 < pattern.size() &&
                                 (pattern[i + 1] == 's' || pattern[i + 1] == 'd');
        // Inserted arguments are not scanned again, so a file name containing "%s" stays intact.
        // Once the arguments run out, further placeholders are copied as they stand, and surplus
        // arguments are ignored.
        if (placeholder && next != args.end()) {
            result += *next++;
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

}  // namespace tovrin::texts
