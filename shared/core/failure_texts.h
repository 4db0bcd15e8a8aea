// SPDX-License-Identifier: GPL-2.0-or-later
// The exact texts of the failures both programs meet, and the one way placeholders are filled.
// Each program keeps its own failure texts beside it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tovrin::texts {

inline constexpr std::string_view kCannotOpenFile = "Cannot open file \"%s\". %s";
inline constexpr std::string_view kCannotCreateFile = "Cannot create file \"%s\". %s";
inline constexpr std::string_view kStreamWriteError = "Stream write error";
inline constexpr std::string_view kStreamReadError = "Stream read error";
inline constexpr std::string_view kTextExceedsMemoCapacity = "Text exceeds memo capacity";
inline constexpr std::string_view kOutOfMemory = "Out of memory";

// A quiz's file that is a link, or lies outside its folder (the editor and nvexport).
inline constexpr std::string_view kQuizFileIsLink =
    "«%s» — ссылка на другой файл: викторина не читает и не пишет через ссылки";
inline constexpr std::string_view kQuizFileOutside =
    "«%s» лежит вне папки викторины: викторина берёт файлы только из своей папки";

// Replaces each "%s" or "%d" of the pattern, in order, with the next argument.
std::string formatMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace tovrin::texts
