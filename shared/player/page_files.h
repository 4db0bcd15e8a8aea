// SPDX-License-Identifier: GPL-2.0-or-later
// The reader's fixed files, relative to the working directory: one per page, and the music.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tovrin::player {

inline constexpr std::size_t kPageCount = 7;

// Page 1 is loaded by the start-up load; pages 2 to 7 by the page buttons next, Button1 ...
// Button5.
inline constexpr std::array<std::string_view, kPageCount> kPageFiles = {
    "source.nvk",  "source2.nvk", "source3.nvk", "source4.nvk",
    "source5.nvk", "source6.nvk", "source7.nvk",
};

// The background music, opened and played by the start-up load.
inline constexpr std::string_view kMusicFile = "music.wav";

// The file name of page 1 to 7.
constexpr std::string_view pageFile(std::size_t page) {
    return kPageFiles.at(page - 1);
}

}  // namespace tovrin::player
