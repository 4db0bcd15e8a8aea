// SPDX-License-Identifier: GPL-2.0-or-later
// The nine buttons of the player strip and which of them are usable after each command.
#pragma once

#include <array>
#include <bitset>

namespace tovrin::reader {

enum class PlayerButton { Play, Pause, Stop, Next, Prev, Step, Back, Record, Eject };

inline constexpr std::array<PlayerButton, 9> kPlayerButtons = {
    PlayerButton::Play, PlayerButton::Pause,  PlayerButton::Stop,
    PlayerButton::Next, PlayerButton::Prev,   PlayerButton::Step,
    PlayerButton::Back, PlayerButton::Record, PlayerButton::Eject,
};

// Automatic enabling: the strip follows the commands its own buttons run. The device plays,
// pauses, stops and seeks; it cannot step, record or eject, so those stay grey.
class PlayerButtonStates {
public:
    bool usable(PlayerButton button) const { return usable_[index(button)]; }
    // Every button's usability, by its place in kPlayerButtons.
    std::bitset<9> all() const { return usable_; }

    void deviceOpened() { set({PlayerButton::Play, PlayerButton::Next, PlayerButton::Prev}); }
    void deviceClosed() { usable_.reset(); }
    void playClicked() {
        usable_[index(PlayerButton::Play)] = false;
        usable_[index(PlayerButton::Pause)] = true;
        usable_[index(PlayerButton::Stop)] = true;
    }
    // Pause resumes a paused device; on a stopped one it changes nothing but Play.
    void pauseClicked(bool nowPlaying) {
        if (nowPlaying) {
            playClicked();
        } else {
            usable_[index(PlayerButton::Play)] = true;
        }
    }
    // After Stop, a seek, or the end of playback.
    void stopped() {
        usable_[index(PlayerButton::Play)] = true;
        usable_[index(PlayerButton::Pause)] = false;
        usable_[index(PlayerButton::Stop)] = false;
    }

private:
    static constexpr std::size_t index(PlayerButton button) {
        return static_cast<std::size_t>(button);
    }
    void set(std::initializer_list<PlayerButton> buttons) {
        usable_.reset();
        for (const PlayerButton button : buttons) {
            usable_[index(button)] = true;
        }
    }

    std::bitset<9> usable_;
};

}  // namespace tovrin::reader
