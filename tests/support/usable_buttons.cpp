// SPDX-License-Identifier: GPL-2.0-or-later
#include "usable_buttons.h"

#include <QStringList>

#include "media_player.h"

namespace tovrin::test {

// Joins with spaces the labels of the buttons the player reports usable, in the order of
// kPlayerButtons. A label is picked by the button's enum value, so kLabels must keep the enum's
// order.
QString usableButtons(const reader::MediaPlayer& player) {
    static const char* const kLabels[] = {"Play", "Pause", "Stop",   "Next", "Prev",
                                          "Step", "Back",  "Record", "Eject"};
    QStringList names;
    for (const reader::PlayerButton button : reader::kPlayerButtons) {
        if (player.usable(button)) {
            names << kLabels[static_cast<int>(button)];
        }
    }
    return names.join(' ');
}

}  // namespace tovrin::test
