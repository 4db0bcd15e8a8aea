// SPDX-License-Identifier: GPL-2.0-or-later
#include "backslash_paths.h"

namespace tovrin::editor {

bool holdsBackslash(std::string_view path) {
    return path.find('\\') != std::string_view::npos;
}

std::string backslashWarning(std::string_view path) {
    std::string text = "Путь «";
    text += path;
    text += "» нельзя использовать: знак «\\» в нём читается как разделитель папок.";
    return text;
}

}  // namespace tovrin::editor
