// SPDX-License-Identifier: GPL-2.0-or-later
// The web page of a recorded quiz: one HTML file holding the player, its style, the quiz's steps
// and texts and every file it shows, under a policy that lets it ask for nothing more.
#pragma once

#include <string>

#include "recorded_quiz.h"

namespace tovrin::web {

enum class PageFormat {
    // A page on its own: mailed, put on a school's site, opened from a disk.
    Plain,
    // The page of a SCORM 1.2 package: it also tells the learning platform it runs in that the
    // pupil began and when every page was answered.
    Scorm,
};

std::string webPage(const player::RecordedQuiz& quiz, PageFormat format = PageFormat::Plain);

}  // namespace tovrin::web
