// SPDX-License-Identifier: GPL-2.0-or-later
// Plays a quiz folder with the reader's own page flow, against requests that record what the
// reader would show instead of showing it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "project_document.h"
#include "recorded_quiz.h"
#include "recording_assets.h"

namespace tovrin::player {

struct QuizToRecord {
    // The folder the quiz plays from: a program file name, whole or relative to the working
    // directory.
    std::string folder;
    // A page as Windows-1251 text, in place of the folder's own page `page` (the editor's unsaved
    // text).
    std::optional<std::string> text;
    // How much text a page may hold: the reader's.
    std::size_t capacity = ProjectDocument::kDefaultCapacity;
    // The page `text` stands for, 1 to 7.
    std::size_t page = 1;
};

// The start-up load and then each page button once, in the order of the buttons.
RecordedQuiz recordQuiz(const QuizToRecord& quiz, RecordingAssets& assets);

}  // namespace tovrin::player
