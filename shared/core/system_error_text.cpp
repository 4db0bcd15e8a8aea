// SPDX-License-Identifier: GPL-2.0-or-later
#include "system_error_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cstring>

namespace tovrin {
namespace {

// The description is read into a buffer of this size, its closing zero included.
constexpr std::size_t kDescriptionBuffer = 256;

// A translated description comes in the locale's encoding: UTF-8 passes, another is converted.
std::string inUtf8(std::string_view text) {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || std::strcmp(codeset, "UTF-8") == 0) {
        return std::string(text);
    }
    const iconv_t converter = iconv_open("UTF-8", codeset);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::string(text);
    }
    std::string converted(text.size() * 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* out = converted.data();
    std::size_t outLeft = converted.size();
    const bool whole =
        iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!whole) {
        return std::string(text);
    }
    converted.resize(converted.size() - outLeft);
    return converted;
}

}  // namespace

std::string trimSystemErrorText(std::string_view description) {
    std::size_t end = description.size();
    while (end > 0) {
        const auto last = static_cast<unsigned char>(description[end - 1]);
        if (last != '.' && last >= 33) {
            break;
        }
        --end;
    }
    return std::string(description.substr(0, end));
}

std::string systemErrorText(int errnum) {
    char buffer[kDescriptionBuffer] = {};
    // The GNU strerror_r may return a static string instead of filling the buffer.
    const char* description = strerror_r(errnum, buffer, sizeof buffer);
    std::string_view text(description, strnlen(description, kDescriptionBuffer - 1));
    return trimSystemErrorText(inUtf8(text));
}

}  // namespace tovrin
