// How the programs' file names map onto the host's file system and into messages.
#pragma once

#include <string>
#include <string_view>

namespace tovrin {

// The host path of a program file name: Windows-1251 text becomes UTF-8, and "\" is a directory
// separator, so "compiled\source.nvk" is "compiled/source.nvk" and "\obl.jpg" is "/obl.jpg".
std::string hostPath(std::string_view name);

// The name completed against the working directory and normalised lexically (no link is
// resolved), as Windows-1251 text for messages.
std::string fullPathText(std::string_view name);

}  // namespace tovrin
