// SPDX-License-Identifier: GPL-2.0-or-later
// A file of this process that holds the current input, for the parsers that start from a name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovrin::fuzz {

class ScratchFile {
public:
    // A new file name in a private folder (under /dev/shm when there is one), ending in `suffix`.
    explicit ScratchFile(std::string_view suffix);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Replaces the file's content with the bytes; aborts when it cannot.
    void write(const std::uint8_t* data, std::size_t size) const;
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

}  // namespace tovrin::fuzz
