// SPDX-License-Identifier: GPL-2.0-or-later
// What each line of a project means to the reader, in the author's words, for the line numbers'
// and the caret line's tips.
#pragma once

#include <cstddef>
#include <string>

namespace tovrin::editor {

// "3 — подпись кнопки A", "16 — файл картинки" …, UTF-8.
std::string slotMeaning(std::size_t line);

}  // namespace tovrin::editor
