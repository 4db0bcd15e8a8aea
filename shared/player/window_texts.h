// SPDX-License-Identifier: GPL-2.0-or-later
// The reader window's own texts, UTF-8: the reader shows them, and the web page takes them from
// here when it is written, so that the two cannot say different things.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "control_places.h"

namespace tovrin::player {

// The window's caption until a page sets its own.
inline constexpr std::string_view kWindowCaption = "Tovrin Engine Reader";

// The info text before a page sets its own, and its colour (0xRRGGBB).
inline constexpr std::string_view kInfoStartText = "Я люблю Товрин";
inline constexpr std::uint32_t kInfoColour = 0x0000FF;

// The accessible name of the built-in picture, and of the media player's strip.
inline constexpr std::string_view kDefaultPictureName = "Картинка";
inline constexpr std::string_view kPlayerName = "Проигрыватель";

// A control's caption or a menu item's, by the control's name.
struct ControlText {
    std::string_view name;
    std::string_view text;
};

// The page buttons' captions, pages 2 to 7: the page buttons of the control places, in their order.
inline constexpr auto kPageButtonCaptions = std::to_array<std::string_view>({
    "Вторая страница",
    "Третья страница",
    "Четвертая страница",
    "Пятая страница",
    "Шестая страница",
    "Седьмая страница",
});
static_assert(static_cast<std::size_t>(std::ranges::count(kControlPlaces, ControlKind::PageButton,
                                                          &ControlPlace::kind)) ==
              kPageButtonCaptions.size());

// The menu bar: "Меню" and its items in their order, then "Оформление" (whose items are the
// colour themes).
inline constexpr ControlText kMainMenu{"N1", "Меню"};
inline constexpr auto kMainMenuItems = std::to_array<ControlText>({
    {"N2", "Просмотр исходного кода"},
    {"N4", "Автор приложения"},
    {"N3", "Выход"},
});
inline constexpr ControlText kThemeMenu{"N5", "Оформление"};

// The names of the media player's nine buttons, left to right.
inline constexpr auto kPlayerButtonNames = std::to_array<std::string_view>({
    "Воспроизвести",
    "Пауза",
    "Стоп",
    "Следующий",
    "Предыдущий",
    "Шаг вперёд",
    "Шаг назад",
    "Запись",
    "Извлечь",
});

// The row of `name` in one of the tables above, found when the program is compiled.
template <std::size_t size>
consteval const ControlText& controlText(const std::array<ControlText, size>& table,
                                         std::string_view name) {
    for (const ControlText& row : table) {
        if (row.name == name) {
            return row;
        }
    }
    throw "no such control";
}

}  // namespace tovrin::player
