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

#include "failures.h"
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
    // The multiplication is meant to wrap at 64 bits. Changing either constant would give every
    // path another folder, and the versions already kept would no longer be found by it.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : path) {
        // Without the cast, a byte from 0x80 up would be sign-extended where char is signed, and a
        // non-ASCII path would hash differently there.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

// The bytes of the file `name` (a program file name).
std::string readAll(std::string_view name) {
    const OpenedFile file = openForReading(name);
    std::string bytes(file.size, '\0');
    std::size_t read = 0;
    // A read may return fewer bytes than asked for, so it is repeated up to the size found at
    // opening. If the file ends sooner, the result is cut to what was read.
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
    // Zero padding makes the order of text the order of numbers: 1700000000000 with count 0 gives
    // "001700000000000-0000", 20 characters.
    std::snprintf(name, sizeof name, "%015lld-%04d", static_cast<long long>(milliseconds), count);
    return name;
}

bool isVersionName(const std::string& name) {
    // The length alone already leaves out the "path" file that lies in the same folder.
    return name.size() == 20 && name[15] == '-' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return c == '-' || std::isdigit(static_cast<unsigned char>(c));
           });
}

std::int64_t millisecondsOf(const std::string& name) {
    // Read as decimal despite the leading zeros. Call it only on names that passed isVersionName,
    // since stoll throws on text without a number.
    return std::stoll(name.substr(0, 15));
}

struct Stored {
    std::string name;
    std::size_t size;
};

// A file's versions, newest first.
std::vector<Stored> storedIn(const std::string& folder) {
    std::vector<Stored> stored;
    std::error_code error;
    // A folder that cannot be opened gives no entries rather than an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (isVersionName(name) && entry.is_regular_file(error)) {
            stored.push_back({std::move(name), static_cast<std::size_t>(entry.file_size(error))});
        }
    }
    // keep() and bound() rely on this order: the front is the newest version.
    std::sort(stored.begin(), stored.end(),
              [](const Stored& a, const Stored& b) { return a.name > b.name; });
    return stored;
}

}  // namespace

VersionHistory::VersionHistory(std::string folder, VersionLimits limits)
    : folder_(std::move(folder)), limits_(limits) {}

std::string VersionHistory::folderOf(const std::string& file, bool make) const {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(pathHash(file)));
    // Tries the hash itself, then the hash with "-1" up to "-15". The path file in each folder
    // tells whose it is, so two paths with one hash do not mix their versions.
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
            // The folder belongs to another path, or its owner cannot be read; either way it is
            // not taken over.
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
            // The path is written before any version is, because versions() passes over a folder
            // whose path it cannot read.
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
        // A file that does not exist yet has nothing to keep, which is success; another failure,
        // such as denied access, is not.
        return errno == ENOENT || errno == ENOTDIR;
    }
    if (!S_ISREG(status.st_mode)) {
        return true;
    }
    const std::string file = fullPathText(name);
    try {
        const std::string bytes = readAll(name);
        const std::string folder = folderOf(file, true);
        if (folder.empty()) {
            return false;
        }
        const std::vector<Stored> stored = storedIn(folder);
        // Sizes are compared first, so the stored copy is read only when they match. Only the
        // newest counts: contents A, B, then A again make three versions.
        if (!stored.empty() && stored.front().size == bytes.size() &&
            readAll(folder + '/' + stored.front().name) == bytes) {
            return true;
        }
        // Never before the newest, should the clock have gone back.
        const std::int64_t now =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
                .count();
        const std::int64_t at =
            stored.empty() ? now : std::max(now, millisecondsOf(stored.front().name));
        int count = 0;
        // Finds the first name after the newest. If that is at 1700000000005 with count 2 and the
        // clock says 1700000000001, the later time is used and counts 0 to 2 are passed over for
        // 3.
        while (!stored.empty() && versionName(at, count) <= stored.front().name) {
            ++count;
        }
        replaceFileContents(folder + '/' + versionName(at, count), bytes);
        // Old versions are removed only once the new one is written, so a failed write costs none
        // of them.
        bound(folder);
        return true;
    } catch (const Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void VersionHistory::bound(const std::string& folder) const {
    std::size_t total = 0;
    const std::vector<Stored> stored = storedIn(folder);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        total += stored[i].size;
        // The newest stays whatever its size. The total includes removed versions, so once it is
        // over the limit all older ones go too: sizes 40, 50, 30 and 5 against 100 bytes keep the
        // first two.
        if (i > 0 && (i >= limits_.versionsPerFile || total > limits_.bytesPerFile)) {
            std::error_code error;
            // A failed removal is ignored; the next bound() on this folder meets the file again.
            fs::remove(folder + '/' + stored[i].name, error);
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
    std::sort(versions.begin(), versions.end(), [](const FileVersion& a, const FileVersion& b) {
        // Versions of one file with the same time differ in the count at the end of their stored
        // path, so the later one still comes first.
        return a.keptAt != b.keptAt ? a.keptAt > b.keptAt : a.stored > b.stored;
    });
    return versions;
}

std::string VersionHistory::read(const FileVersion& version) const {
    // A failure to read is not caught here, unlike in keep(): it reaches the caller.
    return readAll(version.stored);
}

}  // namespace tovrin::editor
