// SPDX-License-Identifier: GPL-2.0-or-later
#include "project_directory.h"

#include <sys/stat.h>

#include <cerrno>

#include "editor_texts.h"
#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "system_error_text.h"

namespace tovrin::editor {
namespace {

bool isDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

// No separator, no control character, C1 included (an escape sequence would reach every terminal
// that lists the folder), none of <>:"|?*.
bool isValidProjectName(std::string_view name) {
    const auto invalid = [](unsigned char c) {
        return c < 0x20 || c == 0x7F ||
               std::string_view("/\\<>:\"|?*").find(c) != std::string_view::npos;
    };
    // U+0080 to U+009F, as UTF-8: C2 80 to C2 9F.
    const auto c1Control = [name](std::size_t at) {
        return static_cast<unsigned char>(name[at]) == 0xC2 && at + 1 < name.size() &&
               (static_cast<unsigned char>(name[at + 1]) & 0xE0) == 0x80;
    };
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (invalid(static_cast<unsigned char>(name[at])) || c1Control(at)) {
            return false;
        }
    }
    return !name.empty() && name != "." && name != "..";
}

void makeProjectDirectory(std::string_view name) {
    if (!isValidProjectName(name)) {
        throw Exception(tovrin::texts::formatMessage(texts::kInvalidProjectName, {name}));
    }
    const std::string path = hostPath(name);
    if (::mkdir(path.c_str(), 0777) == 0) {
        return;
    }
    const int error = errno;
    if (error == EEXIST && isDirectory(path)) {
        return;
    }
    throw Exception(tovrin::texts::formatMessage(texts::kCannotCreateDirectory,
                                                 {fullPathText(name), systemErrorText(error)}));
}

}  // namespace tovrin::editor
