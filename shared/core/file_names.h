// SPDX-License-Identifier: GPL-2.0-or-later
// How the programs' file names map onto the host's file system and into messages.
#pragma once

#include <string>
#include <string_view>

namespace tovrin {

// File names are UTF-8, as the host's are, so that any file a dialog offers can be named and
// reported as it is. A name drawn from a project's Windows-1251 text is decoded first.

// The host path of a program file name: "\" is a directory separator, so "compiled\source.nvk"
// is "compiled/source.nvk" and "\obl.jpg" is "/obl.jpg".
std::string hostPath(std::string_view name);

// The name `name` as a program in the folder `folder` would take it: a whole name as it is, a
// relative one inside the folder.
std::string nameInFolder(std::string_view folder, std::string_view name);

// The name completed against the working directory and normalised lexically (no link is
// resolved), for messages.
std::string fullPathText(std::string_view name);

// The file's own name, its full path's last part, for messages.
std::string fileNameText(std::string_view name);

}  // namespace tovrin
