// SPDX-License-Identifier: GPL-2.0-or-later
#include "cut_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "failures.h"
#include "file_names.h"

namespace tovrin::editor {
namespace {

// Enough names for every copy an author could want; past them the save is refused.
constexpr int kMostCopies = 100;

std::optional<struct stat> statusOf(std::string_view name) {
    struct stat status {};
    if (::stat(hostPath(name).c_str(), &status) != 0) {
        return std::nullopt;
    }
    return status;
}

std::string copyName(const std::string& path, int number) {
    return path + ".bak" + (number == 1 ? std::string() : std::to_string(number));
}

}  // namespace

void CutFiles::noteCut(std::string_view name) {
    if (const auto status = statusOf(name)) {
        const Identity identity{status->st_dev, status->st_ino};
        if (std::find(cut_.begin(), cut_.end(), identity) == cut_.end()) {
            cut_.push_back(identity);
        }
    }
}

std::optional<std::string> CutFiles::keepBeforeSaving(std::string_view name) {
    const auto status = statusOf(name);
    if (!status) {
        return std::nullopt;
    }
    const auto found =
        std::find(cut_.begin(), cut_.end(), Identity{status->st_dev, status->st_ino});
    if (found == cut_.end()) {
        return std::nullopt;
    }
    const std::string path = hostPath(name);
    for (int number = 1; number <= kMostCopies; ++number) {
        const std::string copy = copyName(path, number);
        std::error_code error;
        if (std::filesystem::copy_file(path, copy, std::filesystem::copy_options::none, error)) {
            cut_.erase(found);
            return fullPathText(copy);
        }
        if (error != std::errc::file_exists || number == kMostCopies) {
            throw EFCreateError::forFile(copy, error.value());
        }
    }
    return std::nullopt;
}

}  // namespace tovrin::editor
