// SPDX-License-Identifier: GPL-2.0-or-later
// The check of a quiz before it is shared: the text being edited as the page it is of a quiz
// played from a folder, and the other pages found there, looked at with the reader's own rules.
// Reads files, never writes one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project_document.h"
#include "quiz_directory.h"

namespace tovrin::editor {

// What the check asks of the reader's decoders and fonts. Each may be asked from any thread.
class QuizProbes {
public:
    virtual ~QuizProbes() = default;

    // The failure message the reader meets loading the quiz's picture `file` (a name in the
    // quiz, UTF-8), its pixels included; none when the picture shows. The file is neither a link
    // nor outside the quiz.
    virtual std::optional<std::string> pictureFailure(const QuizDirectory& quiz,
                                                      std::string_view file) = 0;
    // The same for a picture the page names outside the quiz (a program file name).
    virtual std::optional<std::string> outsidePictureFailure(std::string_view name) = 0;
    // The failure message the reader meets opening the quiz's music `file`; none when it opens.
    virtual std::optional<std::string> musicFailure(const QuizDirectory& quiz,
                                                    std::string_view file) = 0;
    // Whether an answer caption (Windows-1251) fits inside its button.
    virtual bool answerCaptionFits(std::string_view caption) = 0;
    // Whether the info text (Windows-1251) leaves the page buttons uncovered.
    virtual bool infoTextClearsPageButtons(std::string_view text) = 0;
};

struct QuizFinding {
    // 1 to 7.
    std::size_t page = 1;
    // The line (slot) it concerns, if one.
    std::optional<std::size_t> line;
    // What is wrong, for the author, UTF-8.
    std::string text;

    bool operator==(const QuizFinding&) const = default;
};

struct QuizToCheck {
    // The text being edited: Windows-1251 text with CR LF between lines.
    std::string_view text;
    // The lines of the text that hold a "?" put for a typed character without a Windows-1251
    // byte.
    std::vector<std::size_t> replacedLines;
    // The folder the quiz plays from (a program file name, relative to the working directory or
    // whole), in which the reader would find pages 2 to 7, the picture and the music.
    std::string folder;
    // How much text a page may hold: the reader's.
    std::size_t capacity = ProjectDocument::kDefaultCapacity;
    // The page the text is, 1 to 7; the folder's file of that page is not read.
    std::size_t page = 1;
};

// The findings in page and line order; none for a quiz the reader plays as it is written.
std::vector<QuizFinding> checkQuiz(const QuizToCheck& quiz, QuizProbes& probes);

}  // namespace tovrin::editor
