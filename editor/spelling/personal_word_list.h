// SPDX-License-Identifier: GPL-2.0-or-later
// The author's own word list: one UTF-8 word a line, in a file the editor keeps for her. Only a
// regular file of a word list's size is read or added to, so that a pipe, a device or a huge
// file in its place can neither stall the editor nor fill its memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::editor {

// Far more than anyone's own words; past it the file is not a word list.
inline constexpr std::int64_t kMaxPersonalWordListBytes = 4 << 20;

// The list's words; none when the file is missing or is not a word list.
std::vector<std::string> readPersonalWords(const std::string& file);

// Adds the word on a line of its own, making the file and its folder if need be; false when it
// could not be written.
bool appendPersonalWord(const std::string& file, std::string_view word);

}  // namespace tovrin::editor
