// SPDX-License-Identifier: GPL-2.0-or-later
// The nine buttons of the player strip MediaPlayer1, left to right, and when each is usable: the
// reader's strip is drawn and enabled from this table, and the web page's strip is written from
// it, with the same rules as data for its script.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "strip_glyphs.h"
#include "window_texts.h"

namespace tovrin::player {

enum class PlayerButton { Play, Pause, Stop, Next, Prev, Step, Back, Record, Eject };

// The strip follows the commands its own buttons ran, not the device: music that plays from the
// start-up leaves the strip stopped, and a device that cannot sound leaves it playing.
enum class StripState { Closed, Stopped, Playing, Paused };
inline constexpr auto kStripStateNames =
    std::to_array<std::string_view>({"closed", "stopped", "playing", "paused"});

// Closed until the music is open; stopped once it is, and again when it has played to its end.
inline constexpr StripState kStripAtStart = StripState::Closed;
inline constexpr StripState kStripOpened = StripState::Stopped;
inline constexpr StripState kStripEnded = StripState::Stopped;

constexpr std::size_t stateIndex(StripState state) {
    return static_cast<std::size_t>(state);
}

class StripStates {
public:
    constexpr StripStates(std::initializer_list<StripState> states) {
        for (const StripState state : states) {
            bits_ |= 1u << stateIndex(state);
        }
    }
    constexpr bool contains(StripState state) const {
        return (bits_ & (1u << stateIndex(state))) != 0;
    }

private:
    unsigned bits_ = 0;
};

// What a button asks of the music device.
enum class DeviceCommand { None, Play, Pause, Stop, SeekToEnd, SeekToStart };

// What a command leaves the strip in: the state after a click, by the state before it. One that
// follows the device leaves the strip playing instead whenever the device plays after it.
struct DeviceRule {
    DeviceCommand command;
    std::string_view name;  // the page's script knows it by this name
    std::array<StripState, kStripStateNames.size()> after;
    bool followsDevice;
};

// In the order of DeviceCommand.
inline constexpr auto kDeviceRules = [] {
    using enum StripState;
    return std::to_array<DeviceRule>({
        // The device cannot step, record or eject.
        {DeviceCommand::None, "none", {Closed, Stopped, Playing, Paused}, false},
        {DeviceCommand::Play, "play", {Closed, Playing, Playing, Playing}, false},
        // Pause resumes a paused device; on a stopped one it changes nothing.
        {DeviceCommand::Pause, "pause", {Closed, Stopped, Paused, Paused}, true},
        {DeviceCommand::Stop, "stop", {Closed, Stopped, Stopped, Stopped}, false},
        // Seeking stops playback.
        {DeviceCommand::SeekToEnd, "seekToEnd", {Closed, Stopped, Stopped, Stopped}, false},
        {DeviceCommand::SeekToStart, "seekToStart", {Closed, Stopped, Stopped, Stopped}, false},
    });
}();
static_assert(
    [] {
        for (std::size_t i = 0; i < kDeviceRules.size(); ++i) {
            if (kDeviceRules[i].command != static_cast<DeviceCommand>(i)) {
                return false;
            }
        }
        return true;
    }(),
    "the device rules stand in the order of DeviceCommand");

constexpr const DeviceRule& deviceRule(DeviceCommand command) {
    return kDeviceRules[static_cast<std::size_t>(command)];
}

struct StripButton {
    std::string_view command;         // its name in the web page
    std::string_view accessibleName;  // UTF-8
    const StripGlyph* glyph;
    DeviceCommand device;
    StripStates usable;  // the states it can be clicked in
    // Space clicks it when it has the focus, grey or not: it was usable at design time.
    bool takesSpace;
};

// Left to right, in the order of PlayerButton: the command, the accessible name, the glyph, what it
// asks of the device, the states it is usable in, and whether it takes Space.
inline constexpr auto kPlayerStrip = [] {
    using enum StripState;
    using enum DeviceCommand;
    const auto& names = kPlayerButtonNames;
    return std::to_array<StripButton>({
        {"play", names[0], &stripGlyph("play"), Play, {Stopped, Paused}, true},
        {"pause", names[1], &stripGlyph("pause"), Pause, {Playing, Paused}, true},
        {"stop", names[2], &stripGlyph("stop"), Stop, {Playing, Paused}, false},
        {"next", names[3], &stripGlyph("next"), SeekToEnd, {Stopped, Playing, Paused}, false},
        {"prev", names[4], &stripGlyph("prev"), SeekToStart, {Stopped, Playing, Paused}, false},
        {"step", names[5], &stripGlyph("step"), None, {}, false},
        {"back", names[6], &stripGlyph("back"), None, {}, false},
        {"record", names[7], &stripGlyph("record"), None, {}, false},
        {"eject", names[8], &stripGlyph("eject"), None, {}, false},
    });
}();

static_assert(kPlayerStrip.size() == static_cast<std::size_t>(PlayerButton::Eject) + 1,
              "one row for each button");  // Eject is the last
static_assert(kPlayerStrip.size() == kPlayerButtonNames.size(), "a name for each button");

constexpr PlayerButton buttonAt(std::size_t index) {
    return static_cast<PlayerButton>(index);
}

constexpr const StripButton& stripButton(PlayerButton button) {
    return kPlayerStrip[static_cast<std::size_t>(button)];
}

// The strip's state after a click on `row` in `before`, the device playing after it or not.
constexpr StripState afterClick(const StripButton& row, StripState before, bool devicePlays) {
    const DeviceRule& rule = deviceRule(row.device);
    return rule.followsDevice && devicePlays ? StripState::Playing : rule.after[stateIndex(before)];
}

}  // namespace tovrin::player
