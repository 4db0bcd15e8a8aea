// SPDX-License-Identifier: GPL-2.0-or-later
// What the reader window tells an X11 window manager beyond what Qt writes for it.
#pragma once

class QWidget;

namespace tovrin::reader {

// Writes the window's name and frame hints once Qt has written its own: Qt names a window
// with an empty caption after the program, so an empty caption is written again as empty; and
// the frame is one that can be maximised but has no sizing handles. Nothing happens off X11 or
// before the window exists.
void writeWindowManagerHints(QWidget* window);

}  // namespace tovrin::reader
