// SPDX-License-Identifier: GPL-2.0-or-later
// The nine buttons of the player strip and which of them are usable, by the strip's table.
#pragma once

#include <array>
#include <bitset>

#include "player_strip.h"

namespace tovrin::reader {

using player::PlayerButton;

inline constexpr auto kPlayerButtons = [] {
    std::array<PlayerButton, player::kPlayerStrip.size()> buttons{};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i] = player::buttonAt(i);
    }
    return buttons;
}();

// Automatic enabling: the strip follows the commands its own buttons run.
class PlayerButtonStates {
public:
    bool usable(PlayerButton button) const {
        return player::stripButton(button).usable.contains(state_);
    }
    // Every button's usability, by its place in kPlayerButtons.
    std::bitset<kPlayerButtons.size()> all() const {
        std::bitset<kPlayerButtons.size()> usable;
        for (std::size_t i = 0; i < kPlayerButtons.size(); ++i) {
            usable[i] = this->usable(kPlayerButtons[i]);
        }
        return usable;
    }

    void deviceOpened() { state_ = player::kStripOpened; }
    void deviceClosed() { state_ = player::StripState::Closed; }
    // After the button's command has run on the device.
    void clicked(PlayerButton button, bool devicePlays) {
        state_ = player::afterClick(player::stripButton(button), state_, devicePlays);
    }
    // The music played to its end.
    void ended() { state_ = player::kStripEnded; }

private:
    player::StripState state_ = player::kStripAtStart;
};

}  // namespace tovrin::reader
