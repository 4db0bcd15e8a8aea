// SPDX-License-Identifier: GPL-2.0-or-later
// What the web page takes from the reader's tables, so that it cannot drift from the reader:
// where each control lies, and the colour themes' menu items.
#pragma once

#include <string>

namespace tovrin::web {

// Style rules: the client area's size, each control's place, the info text's corner and the
// starting theme.
std::string controlPlacesStyle();

// The menu items of "Оформление", each carrying its colour in data-theme.
std::string colourThemeItems();

}  // namespace tovrin::web
