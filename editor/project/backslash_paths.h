// SPDX-License-Identifier: GPL-2.0-or-later
// Host paths the editor cannot take: in its file names "\" separates directories, so a path
// holding one would lead to another file.
#pragma once

#include <string>
#include <string_view>

namespace tovrin::editor {

bool holdsBackslash(std::string_view path);

// The warning that refuses such a path (UTF-8).
std::string backslashWarning(std::string_view path);

}  // namespace tovrin::editor
