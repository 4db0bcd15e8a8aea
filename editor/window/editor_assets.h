// SPDX-License-Identifier: GPL-2.0-or-later
// The pictures built into the editor: splash logo, background and icon.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace tovrin::editor::assets {

// The colour logo of the splash window, 620 x 275.
QPixmap splashLogo();
// The background of the editor window, 1024 x 768.
QPixmap editorBackground();
// The 16 x 16 icon of both windows and of the program.
QIcon windowIcon();

}  // namespace tovrin::editor::assets
