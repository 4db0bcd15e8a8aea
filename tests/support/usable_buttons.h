// SPDX-License-Identifier: GPL-2.0-or-later
// The player strip's usable buttons as one line of names, for comparing in tests.
#pragma once

#include <QString>

namespace tovrin::reader {
class MediaPlayer;
}

namespace tovrin::test {

// "Play Next Prev": the usable buttons, left to right.
QString usableButtons(const reader::MediaPlayer& player);

}  // namespace tovrin::test
