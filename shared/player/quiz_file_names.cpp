// SPDX-License-Identifier: GPL-2.0-or-later
#include "quiz_file_names.h"

#include <algorithm>
#include <filesystem>

#include "file_names.h"

namespace tovrin::player {

// Remembers, for each file opened, its quoted full path and the quoted name it was asked for by,
// so that messages can show the second in place of the first. A message is changed only for names
// that went through open before it. The folder test is separate and compares resolved paths on
// disk.
std::string QuizFileNames::open(std::string_view name) {
    std::string opened = nameInFolder(folder_, name);
    std::string quoted = '"' + fullPathText(opened) + '"';
    std::string relative = std::filesystem::path(hostPath(name)).lexically_normal().string();
    if (relative.empty()) {
        // Not `= "."`, which GCC 12 at -O3 takes for an overlapping copy (its bug 105329).
        relative.push_back('.');
    }
    // A file opened twice keeps the form of its first name.
    const bool known = std::any_of(names_.begin(), names_.end(),
                                   [&](const auto& pair) { return pair.first == quoted; });
    if (!known) {
        names_.emplace_back(std::move(quoted), '"' + relative + '"');
    }
    return opened;
}

std::string QuizFileNames::shown(std::string message) const {
    for (const auto& [full, relative] : names_) {
        // The search resumes after the inserted name, so replaced text is never searched again.
        for (std::size_t at = message.find(full); at != std::string::npos;
             at = message.find(full, at + relative.size())) {
            message.replace(at, full.size(), relative);
        }
    }
    return message;
}

}  // namespace tovrin::player
