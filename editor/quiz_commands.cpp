// SPDX-License-Identifier: GPL-2.0-or-later
#include "quiz_commands.h"

#include <utility>

#include "editor_template.h"
#include "editor_texts.h"
#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "page_files.h"

namespace tovrin::editor {

// Ties the text in the editor to a page of a quiz folder and keeps the two in step. The document
// holds the text, quiz_ works on the files, and page_ names the file that savePage writes, so each
// command changes page_ only after the step it depends on has succeeded. Commands that overwrite a
// page with changed content first put the old content in the history and stop if that fails.
// Failures leave as Exception with a text for the author.
QuizCommands::QuizCommands(ProjectDocument& document, VersionHistory& history, std::string folder)
    : document_(document), history_(history), quiz_(std::move(folder), history) {}

void QuizCommands::openPage(std::size_t number) {
    document_.LoadFile(quiz_.pageFile(number));
    // Set only after the load: if it throws, a later save still goes to the page the text came
    // from.
    page_ = number;
}

void QuizCommands::savePage() {
    const std::string file = quiz_.pageFile(page_);
    if (!history_.keep(file)) {
        throw Exception(tovrin::texts::formatMessage(texts::kPageNotKept, {fullPathText(file)}));
    }
    document_.SaveFile(file);
}

void QuizCommands::addPage() {
    std::string text;
    for (const std::string& line : editorTemplateLines()) {
        text += line;
        text += "\r\n";
    }
    openPage(quiz_.addPage(text));
}

void QuizCommands::removePage(std::size_t number) {
    quiz_.removePage(number);
    if (page_ > number) {
        --page_;
    }
}

void QuizCommands::movePage(std::size_t number, int by) {
    // Casting -1 wraps, and the addition wraps back: 3 gives 2, and 1 gives 0, which the range
    // test refuses. The test is repeated here because the folder's movePage returns silently, and
    // page_ would then change with no file moved.
    const std::size_t to = number + static_cast<std::size_t>(by);
    if (to < 1 || to > player::kPageCount) {
        return;
    }
    quiz_.movePage(number, by);
    if (page_ == number) {
        page_ = to;
    } else if (page_ == to) {
        page_ = number;
    }
}

void QuizCommands::restore(const FileVersion& version) {
    document_.LoadFile(version.stored);
    for (std::size_t number = 1; number <= player::kPageCount; ++number) {
        // Compared as full paths, since the quiz's folder may be relative. When no page matches,
        // page_ stays, and in either case no page file is written here.
        if (fullPathText(quiz_.pageFile(number)) == version.file) {
            page_ = number;
        }
    }
}

}  // namespace tovrin::editor
