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

bool isSingleName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

bool isDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

void makeProjectDirectory(std::string_view name) {
    if (!isSingleName(name)) {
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
