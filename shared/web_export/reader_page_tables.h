// SPDX-License-Identifier: GPL-2.0-or-later
// What the web page takes from the reader's tables when it is written, so that it cannot drift
// from the reader: where each control lies and in which stacking order, the client area's size,
// the window's colours, colour themes and fonts, its menus, the player strip with its glyphs and
// its rules, and the window's own texts.
#pragma once

#include <QJsonObject>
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

// Style rules: custom properties for the client area's size, the window's colours and fonts,
// the starting theme and a text colour readable on it, and each strip glyph's colours; in the
// window layout, each control's place and stacking order and the info text's corner.
std::string readerTablesStyle();

// The menu bar: "Меню" with its items, and "Оформление", whose items each carry their colour in
// data-theme and the info text's colour on it in data-info.
std::string menuBar();

// Which of the menu items does what, by their ids, for the page's script.
QJsonObject menuCommands();

// The strip's nine buttons, each with its glyph drawn twice, as its shade and its ink, all grey
// as the strip is before its music opens.
std::string playerStripButtons();

// The strip's rules for the page's script: the states, and for each button its command, what it
// asks of the device, the states it is usable in and the state a click leaves.
QJsonObject playerStripRules();

// The page buttons' names, pages 2 to 7.
std::vector<std::string_view> pageButtonNames();

// The buttons of the pages the quiz has, `present` telling for pages 2 to 7.
std::string pageButtons(const std::array<bool, 6>& present);

// The window's fixed texts by their names in the page's template, ready for its markup.
std::map<std::string, std::string> windowTexts();

}  // namespace tovrin::web
