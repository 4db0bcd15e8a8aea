// SPDX-License-Identifier: GPL-2.0-or-later
#include "file_names.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tovrin {

std::string hostPath(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string nameInFolder(std::string_view folder, std::string_view name) {
    std::string path = hostPath(name);
    // Tested after the separators are converted, so "\obl.jpg" counts as a whole name too. An
    // empty name gives the folder with a trailing "/".
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    return hostPath(folder) + '/' + path;
}

std::string fullPathText(std::string_view name) {
    std::filesystem::path path(hostPath(name));
    if (path.is_relative()) {
        // The error code form does not throw: if the working directory cannot be read, the name
        // stays relative and the message can still be built.
        std::error_code error;
        const std::filesystem::path workingDirectory = std::filesystem::current_path(error);
        if (!error) {
            path = workingDirectory / path;
        }
    }
    return path.lexically_normal().string();
}

// Empty when the name ends in a separator.
std::string fileNameText(std::string_view name) {
    return std::filesystem::path(fullPathText(name)).filename().string();
}

}  // namespace tovrin
