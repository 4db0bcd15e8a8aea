// SPDX-License-Identifier: GPL-2.0-or-later
// Compile project's directory: one directory named by the project name, in the working directory.
#pragma once

#include <string_view>

namespace tovrin::editor {

// Whether `name` (a file name) is one folder name that any desktop's file system takes.
bool isValidProjectName(std::string_view name);

// Makes the directory `name` (a file name) in the working directory; one that exists already
// counts as made. Fails with "Invalid project name "%s"" for an empty name, ".", "..", or a
// name holding a character invalid in a file name (a control character or one of /\<>:"|?*),
// creating nothing; with "Cannot create directory "%s". %s" (full path, system error text) when
// the directory cannot be made.
void makeProjectDirectory(std::string_view name);

}  // namespace tovrin::editor
