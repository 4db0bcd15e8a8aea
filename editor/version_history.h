// SPDX-License-Identifier: GPL-2.0-or-later
// The earlier contents of the files the editor replaces or removes, so that neither a save with
// no question nor a quiz command ever loses a page: the last versions of each file, bounded, in
// a folder of the author's own.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::editor {

struct FileVersion {
    // The full path of the file it was kept from.
    std::string file;
    std::chrono::system_clock::time_point keptAt;
    std::size_t size = 0;
    // Where its bytes lie.
    std::string stored;
};

struct VersionLimits {
    std::size_t versionsPerFile = 20;
    // What a file's versions may take together; its newest is kept whatever its size.
    std::size_t bytesPerFile = std::size_t{64} << 20;
};

class VersionHistory {
public:
    // Kept in `folder` (a host path), which is made when first needed.
    explicit VersionHistory(std::string folder, VersionLimits limits = {});

    // Keeps what the file `name` (a program file name) holds now as its newest version, before
    // it is replaced or removed. A file that is not there, or is no regular file, holds nothing to
    // lose; a file that holds what its newest version holds is not kept twice. False when its
    // content could not be read or kept.
    bool keep(std::string_view name);

    // The versions of every file, newest first.
    std::vector<FileVersion> versions() const;

    // The bytes of a version. Fails as a file that cannot be read fails.
    std::string read(const FileVersion& version) const;

private:
    // The folder of the file whose full path is `file`, made if `make`; empty when it could not
    // be made.
    std::string folderOf(const std::string& file, bool make) const;
    void bound(const std::string& folder) const;

    std::string folder_;
    VersionLimits limits_;
};

}  // namespace tovrin::editor
