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

#include "file_read.h"

namespace tovrin::editor {

struct FileVersion {
    // The full path of the file it was kept from.
    std::string file;
    std::chrono::system_clock::time_point keptAt;
    std::size_t size = 0;
    // Where its bytes lie.
    std::string stored;
};

// What the versions may take is what they take on disk (their blocks), not their length: a sparse
// file's version costs what it holds.
//
// After each version kept, a file's versions are bounded newest first: its newest stays whatever
// it takes, and each older one stays while the file has fewer than `versionsPerFile` and it fits
// in what is left of `bytesPerFile`; one that does not fit goes, and an older, smaller one may
// still fit after it. Then, while the whole history takes more than `bytesInAll`, its oldest
// version goes, whatever file it is of; every file's newest goes only once no other is left, the
// oldest first, and the version just kept never. A version that alone would take more than
// `bytesInAll` is not kept at all.
struct VersionLimits {
    std::size_t versionsPerFile = 20;
    std::size_t bytesPerFile = std::size_t{64} << 20;
    std::size_t bytesInAll = std::size_t{512} << 20;
};

class VersionHistory {
public:
    // Kept in `folder` (a host path), which is made when first needed.
    explicit VersionHistory(std::string folder, VersionLimits limits = {});

    // Keeps what the file `name` (a program file name) holds now as its newest version, before
    // it is replaced or removed. A file that is not there, or is no regular file, holds nothing to
    // lose; a file that holds what its newest version holds is not kept twice. False when its
    // content could not be read or kept, or would alone take more than the whole history may.
    bool keep(std::string_view name);

    // The same for what the open regular file `file` holds, as a version of the file whose full
    // path is `fullPath` (fullPathText). It is read in pieces from its descriptor, whose offset
    // stays where it was; anything but a regular file holds nothing to lose.
    bool keep(const OpenedFile& file, std::string_view fullPath);

    // The versions of every file, newest first.
    std::vector<FileVersion> versions() const;

    // The bytes of a version. Fails as a file that cannot be read fails.
    std::string read(const FileVersion& version) const;

private:
    // The folder of the file whose full path is `file`, made if `make`; empty when it could not
    // be made.
    std::string folderOf(const std::string& file, bool make) const;
    void bound(const std::string& folder) const;
    void boundAll(const std::string& kept) const;

    std::string folder_;
    VersionLimits limits_;
    // The name of the last version kept, which the next one's name follows.
    std::string lastKept_;
};

}  // namespace tovrin::editor
