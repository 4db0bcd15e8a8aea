// SPDX-License-Identifier: GPL-2.0-or-later
// The web page of a recorded quiz: one HTML file holding the player, its style, the quiz's steps
// and texts and every file it shows, under a policy that lets it ask for nothing more.
#pragma once

#include <string>

#include "recorded_quiz.h"

namespace tovrin::web {

std::string webPage(const player::RecordedQuiz& quiz);

}  // namespace tovrin::web
