#include "system_error_text.h"

#include <langinfo.h>

#include <cstring>

#include "cp1251.h"

namespace tovrin {
namespace {

// The description is read into a buffer of this size, its closing zero included.
constexpr std::size_t kDescriptionBuffer = 256;

bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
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
    // A translated description comes in the locale's encoding; messages are Windows-1251.
    const std::string converted = localeIsUtf8() ? cp1251::fromUtf8(text) : std::string(text);
    return trimSystemErrorText(converted);
}

}  // namespace tovrin
