// SPDX-License-Identifier: GPL-2.0-or-later
// What the web page takes from the reader's tables when it is written, so that it cannot drift
// from the reader: where each control lies and in which stacking order, the client area's size,
// the window's colours and colour themes, and the window's own texts.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::web {

// The media conditions of the page's two layouts: the reader's window, at its own size, where the
// viewport holds the window's width; the page reflowed for a narrow screen (a phone, or a desktop
// browser zoomed in) where it does not.
std::string windowLayoutCondition();
std::string reflowLayoutCondition();

// Style rules: custom properties for the client area's size, the window's colours, the starting
// theme and a text colour readable on it; in the window layout, each control's place and
// stacking order and the info text's corner.
std::string readerTablesStyle();

// The menu items of "Оформление", each carrying its colour in data-theme and the info text's
// colour on it in data-info.
std::string colourThemeItems();

// The page buttons' names, pages 2 to 7.
std::vector<std::string_view> pageButtonNames();

// The buttons of the pages the quiz has, `present` telling for pages 2 to 7.
std::string pageButtons(const std::array<bool, 6>& present);

// The window's fixed texts by their names in the page's template, ready for its markup.
std::map<std::string, std::string> windowTexts();

}  // namespace tovrin::web
