// SPDX-License-Identifier: GPL-2.0-or-later
// The slot numbers: line k of a project file has the fixed meaning of slot k.
#pragma once

#include <cstddef>

namespace tovrin::slot {

inline constexpr std::size_t kName = 0;  // read by nobody
inline constexpr std::size_t kProjectName = 1;
inline constexpr std::size_t kStartMessage = 2;
inline constexpr std::size_t kAnswerA = 3;
inline constexpr std::size_t kAnswerB = 4;
inline constexpr std::size_t kAnswerC = 5;
inline constexpr std::size_t kAnswerD = 6;
inline constexpr std::size_t kAction1 = 7;  // slots 7 to 10 are read by nobody
inline constexpr std::size_t kResponseA = 11;
inline constexpr std::size_t kResponseB = 12;
inline constexpr std::size_t kResponseC = 13;
inline constexpr std::size_t kResponseD = 14;
inline constexpr std::size_t kAuthor = 15;
inline constexpr std::size_t kPicture = 16;
inline constexpr std::size_t kInfo = 17;

// Slots 0 to 17 have a meaning; later lines are kept but never read.
inline constexpr std::size_t kCount = 18;

}  // namespace tovrin::slot
