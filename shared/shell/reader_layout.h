// SPDX-License-Identifier: GPL-2.0-or-later
// Where the reader window puts the controls that show a quiz's texts, in its client area: the
// reader lays itself out by these, and the editor's check of a quiz measures texts against them.
#pragma once

#include <QPoint>
#include <QRect>
#include <array>

namespace tovrin::layout {

// The answer buttons A, B, C, D; D lies between B and C.
inline constexpr QRect kAnswerA{16, 8, 833, 33};
inline constexpr QRect kAnswerB{16, 48, 833, 33};
inline constexpr QRect kAnswerC{16, 128, 833, 33};
inline constexpr QRect kAnswerD{16, 88, 833, 33};

// The page buttons next, Button1 ... Button5: pages 2 to 7.
inline constexpr std::array<QRect, 6> kPageButtons{{
    {704, 168, 139, 25},
    {704, 200, 137, 25},
    {704, 232, 137, 25},
    {704, 264, 137, 25},
    {704, 296, 137, 25},
    {704, 328, 137, 25},
}};

// The info text's top-left corner; it grows to the right with its text, above the page buttons.
inline constexpr QPoint kInfoCorner{312, 176};

}  // namespace tovrin::layout
