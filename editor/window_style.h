// The desktop colours and the window font the editor's windows are drawn in.
#pragma once

#include <QColor>
#include <QFont>

namespace tovrin::editor::style {

// The classic desktop system colours.
inline const QColor kGradientActiveCaption{0xB9, 0xD1, 0xEA};
inline const QColor k3DDarkShadow{0x69, 0x69, 0x69};
inline const QColor kWindow{0xFF, 0xFF, 0xFF};
inline const QColor kWindowText{0x00, 0x00, 0x00};
inline const QColor kButtonFace{0xF0, 0xF0, 0xF0};

// "MS Sans Serif", 11 pixels (8 points at 96 dpi), with its stand-ins where it is missing.
QFont windowFont();

}  // namespace tovrin::editor::style
