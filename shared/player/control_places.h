// SPDX-License-Identifier: GPL-2.0-or-later
// Where the reader window puts its controls, in its client area: the reader lays itself out by
// this table, the web page gets its places from it, and the editor's check of a quiz measures
// texts against it.
#pragma once

#include <array>
#include <string_view>

namespace tovrin::player {

struct Place {
    int left;
    int top;
    int width;
    int height;
};

enum class ControlKind { Picture, SourceView, AnswerButton, PageButton, MusicPlayer };

struct ControlPlace {
    std::string_view name;  // the control's name, and its id in the web page
    ControlKind kind;
    Place place;
};

inline constexpr int kClientWidth = 854;
inline constexpr int kClientHeight = 592;

// In creation order, which is stacking order: each control lies above those before it.
inline constexpr auto kControlPlaces = std::to_array<ControlPlace>({
    {"obl", ControlKind::Picture, {8, 192, 297, 329}},
    {"ReaderScript", ControlKind::SourceView, {0, 192, 593, 353}},
    // The answer buttons A, B, C, D; D lies between B and C, and above C.
    {"A", ControlKind::AnswerButton, {16, 8, 833, 33}},
    {"B", ControlKind::AnswerButton, {16, 48, 833, 33}},
    {"C", ControlKind::AnswerButton, {16, 128, 833, 33}},
    {"D", ControlKind::AnswerButton, {16, 88, 833, 33}},
    // The page buttons: pages 2 to 7.
    {"next", ControlKind::PageButton, {704, 168, 139, 25}},
    {"Button1", ControlKind::PageButton, {704, 200, 137, 25}},
    {"Button2", ControlKind::PageButton, {704, 232, 137, 25}},
    {"Button3", ControlKind::PageButton, {704, 264, 137, 25}},
    {"Button4", ControlKind::PageButton, {704, 296, 137, 25}},
    {"Button5", ControlKind::PageButton, {704, 328, 137, 25}},
    {"MediaPlayer1", ControlKind::MusicPlayer, {16, 168, 253, 20}},
});

// The info text's top-left corner; it grows to the right with its text, above every control.
inline constexpr int kInfoLeft = 312;
inline constexpr int kInfoTop = 176;

// The row of a control, found when the program is compiled: a name not in the table does not
// compile.
consteval const ControlPlace& controlPlace(std::string_view name) {
    for (const ControlPlace& control : kControlPlaces) {
        if (control.name == name) {
            return control;
        }
    }
    throw "no such control";
}

}  // namespace tovrin::player
