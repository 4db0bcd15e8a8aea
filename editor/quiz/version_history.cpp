// SPDX-License-Identifier: GPL-2.0-or-later
#include "version_history.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <utility>

#include "failures.h"
#include "file_copy.h"
#include "file_names.h"
#include "file_read.h"
#include "file_replace.h"

namespace tovrin::editor {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

// Beside a file's versions: the full path they were kept from.
constexpr std::string_view kPathFile = "path";
// Names that may clash on their hash: each gets the next free folder.
constexpr int kMostClashes = 16;

// FNV-1a: a file's folder is named by its path's hash, which must not change between runs.
std::uint64_t pathHash(std::string_view path) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : path) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

// The bytes of the file `name` (a program file name).
std::string readAll(std::string_view name) {
    const OpenedFile file = openForReading(name);
    std::string bytes(file.size, '\0');
    std::size_t read = 0;
    while (read < bytes.size()) {
        const std::size_t got = file.readSome(bytes.data() + read, bytes.size() - read);
        if (got == 0) {
            break;
        }
        read += got;
    }
    bytes.resize(read);
    return bytes;
}

// A version's name: when it was kept, in milliseconds, and a count for versions kept within the
// same one. Names sort as the versions were kept.
std::string versionName(std::int64_t milliseconds, int count) {
    char name[32];
    std::snprintf(name, sizeof name, "%015lld-%04d", static_cast<long long>(milliseconds), count);
    return name;
}

bool isVersionName(const std::string& name) {
    return name.size() == 20 && name[15] == '-' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return c == '-' || std::isdigit(static_cast<unsigned char>(c));
           });
}

std::int64_t millisecondsOf(const std::string& name) {
    return std::stoll(name.substr(0, 15));
}

// What a file takes on disk: its blocks, so that a sparse one counts what it holds.
std::size_t diskBytes(const struct stat& status) {
    return static_cast<std::size_t>(status.st_blocks) * 512;
}

struct Stored {
    std::string name;
    std::size_t size;
    std::size_t disk;
};

// A file's versions, newest first.
std::vector<Stored> storedIn(const std::string& folder) {
    std::vector<Stored> stored;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        struct stat status {};
        if (isVersionName(name) && ::stat(entry.path().c_str(), &status) == 0 &&
            S_ISREG(status.st_mode)) {
            stored.push_back(
                {std::move(name), static_cast<std::size_t>(status.st_size), diskBytes(status)});
        }
    }
    std::sort(stored.begin(), stored.end(),
              [](const Stored& a, const Stored& b) { return a.name > b.name; });
    return stored;
}

// Whether the open file holds what the version `stored` holds. One that cannot be read holds
// nothing it could be taken for.
bool holdsAsStored(int fd, const std::string& stored) {
    try {
        const OpenedFile version = openForReading(stored);
        return sameFileContent(fd, version.fd.get());
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace

VersionHistory::VersionHistory(std::string folder, VersionLimits limits)
    : folder_(std::move(folder)), limits_(limits) {}

std::string VersionHistory::folderOf(const std::string& file, bool make) const {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(pathHash(file)));
    for (int clash = 0; clash < kMostClashes; ++clash) {
        const std::string folder =
            folder_ + '/' + hash + (clash == 0 ? "" : "-" + std::to_string(clash));
        const std::string pathFile = folder + '/' + std::string(kPathFile);
        std::error_code error;
        if (fs::exists(pathFile, error)) {
            try {
                if (readAll(pathFile) == file) {
                    return folder;
                }
            } catch (const Exception&) {
            }
            continue;
        }
        if (!make) {
            return {};
        }
        fs::create_directories(folder, error);
        if (error) {
            return {};
        }
        try {
            replaceFileContents(pathFile, file);
        } catch (const Exception&) {
            return {};
        }
        return folder;
    }
    return {};
}

bool VersionHistory::keep(std::string_view name) {
    struct stat status {};
    if (stat(hostPath(name).c_str(), &status) != 0) {
        return errno == ENOENT || errno == ENOTDIR;
    }
    if (!S_ISREG(status.st_mode)) {
        return true;
    }
    try {
        return keep(openForReading(name), fullPathText(name));
    } catch (const Exception&) {
        return false;
    }
}

bool VersionHistory::keep(const OpenedFile& file, std::string_view fullPath) {
    struct stat status {};
    if (::fstat(file.fd.get(), &status) != 0) {
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        return true;
    }
    // Not copied only to be removed again.
    if (diskBytes(status) > limits_.bytesInAll) {
        return false;
    }
    try {
        const std::string folder = folderOf(std::string(fullPath), true);
        if (folder.empty()) {
            return false;
        }
        const std::vector<Stored> stored = storedIn(folder);
        if (!stored.empty() && holdsAsStored(file.fd.get(), folder + '/' + stored.front().name)) {
            return true;
        }
        // Never before the file's newest, should the clock have gone back, nor before the last
        // this history kept: the oldest across files is the one named first.
        const std::string after =
            stored.empty() ? lastKept_ : std::max(lastKept_, stored.front().name);
        const std::int64_t now =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
                .count();
        const std::int64_t at = after.empty() ? now : std::max(now, millisecondsOf(after));
        int count = 0;
        while (versionName(at, count) <= after) {
            ++count;
        }
        const std::string name = versionName(at, count);
        const std::string version = folder + '/' + name;
        // Measured before it takes its place: the file's older versions stay when it cannot.
        const bool written = replaceFileWith(version, [&](int fd) {
            copyFileData(file.fd.get(), fd);
            struct stat copied {};
            return ::fstat(fd, &copied) == 0 && diskBytes(copied) <= limits_.bytesInAll;
        });
        if (!written) {
            return false;
        }
        lastKept_ = name;
        bound(folder);
        boundAll(version);
        return true;
    } catch (const Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void VersionHistory::bound(const std::string& folder) const {
    const std::vector<Stored> stored = storedIn(folder);
    if (stored.empty()) {
        return;
    }
    std::size_t left = limits_.bytesPerFile - std::min(stored.front().disk, limits_.bytesPerFile);
    std::size_t count = 1;
    for (std::size_t i = 1; i < stored.size(); ++i) {
        if (count < limits_.versionsPerFile && stored[i].disk <= left) {
            left -= stored[i].disk;
            ++count;
            continue;
        }
        std::error_code error;
        fs::remove(folder + '/' + stored[i].name, error);
    }
}

void VersionHistory::boundAll(const std::string& kept) const {
    struct Held {
        bool newest;
        std::string name;
        std::string path;
        std::size_t disk;
    };
    std::vector<Held> held;
    std::size_t total = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
        // Named as folderOf names it, so that the version just kept is known by its name.
        const std::string folder = folder_ + '/' + entry.path().filename().string();
        const std::vector<Stored> stored = storedIn(folder);
        for (std::size_t i = 0; i < stored.size(); ++i) {
            held.push_back({i == 0, stored[i].name, folder + '/' + stored[i].name, stored[i].disk});
            total += stored[i].disk;
        }
    }
    if (total <= limits_.bytesInAll) {
        return;
    }
    // Every older version before any file's newest, each the oldest first.
    std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
        return std::tie(a.newest, a.name, a.path) < std::tie(b.newest, b.name, b.path);
    });
    for (const Held& version : held) {
        if (total <= limits_.bytesInAll) {
            break;
        }
        if (version.path != kept && fs::remove(version.path, error)) {
            total -= version.disk;
        }
    }
}

std::vector<FileVersion> VersionHistory::versions() const {
    std::vector<FileVersion> versions;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
        const std::string folder = entry.path().string();
        std::string file;
        try {
            file = readAll(folder + '/' + std::string(kPathFile));
        } catch (const Exception&) {
            continue;
        }
        for (const Stored& stored : storedIn(folder)) {
            const auto kept = std::chrono::milliseconds(millisecondsOf(stored.name));
            versions.push_back(
                {file, Clock::time_point(kept), stored.size, folder + '/' + stored.name});
        }
    }
    // By their names, which count the versions kept within one millisecond, whatever the file.
    const auto leaf = [](const std::string& stored) {
        return std::string_view(stored).substr(stored.rfind('/') + 1);
    };
    std::sort(versions.begin(), versions.end(),
              [&leaf](const FileVersion& a, const FileVersion& b) {
                  return std::pair(leaf(a.stored), std::string_view(a.stored)) >
                         std::pair(leaf(b.stored), std::string_view(b.stored));
              });
    return versions;
}

std::string VersionHistory::read(const FileVersion& version) const {
    return readAll(version.stored);
}

}  // namespace tovrin::editor
