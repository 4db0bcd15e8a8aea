// SPDX-License-Identifier: GPL-2.0-or-later
// The player strip as a screen reader meets it: a tool bar of nine push buttons, each named,
// enabled or not, and focused when the strip's focus mark stands on it.
#pragma once

#include <bitset>

#include "player_buttons.h"

namespace tovrin::reader {

class MediaPlayer;

// Makes the strip's accessible interface; called before the first query.
void installMediaPlayerAccessibility();

// Tells assistive technology that the focus mark now stands on the strip's focused button.
void announceFocusedButton(MediaPlayer* player);
// Tells it which buttons became usable or grey since `before`.
void announceUsableButtons(MediaPlayer* player, std::bitset<kPlayerButtons.size()> before);

}  // namespace tovrin::reader
