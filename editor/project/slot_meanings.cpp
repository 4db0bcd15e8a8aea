// SPDX-License-Identifier: GPL-2.0-or-later
#include "slot_meanings.h"

#include <array>
#include <string_view>

#include "slots.h"

namespace tovrin::editor {
namespace {

constexpr std::string_view kUnread = "не читается";

constexpr std::array<std::string_view, slot::kCount> kMeanings{{
    kUnread,
    "название проекта: заголовок окна читалки и папка, которую создаёт компиляция",
    "стартовое сообщение страницы",
    "подпись кнопки A",
    "подпись кнопки B",
    "подпись кнопки C",
    "подпись кнопки D",
    kUnread,
    kUnread,
    kUnread,
    kUnread,
    "ответ на кнопку A",
    "ответ на кнопку B",
    "ответ на кнопку C",
    "ответ на кнопку D",
    "текст пункта «Автор приложения»",
    "файл картинки (только на странице 1)",
    "информационный текст (только на странице 1)",
}};

}  // namespace

std::string slotMeaning(std::size_t line) {
    const std::string_view meaning =
        line < kMeanings.size() ? kMeanings[line] : "читалка эту строку не читает";
    return std::to_string(line) + " — " + std::string(meaning);
}

}  // namespace tovrin::editor
