// SPDX-License-Identifier: GPL-2.0-or-later
#include "quiz_commands.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "cp1251.h"
#include "editor_template.h"
#include "editor_texts.h"
#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "page_files.h"
#include "picture_intake.h"
#include "project_directory.h"
#include "quiz_directory.h"
#include "slots.h"
#include "system_error_text.h"

namespace tovrin::editor {

QuizCommands::QuizCommands(ProjectDocument& document, VersionHistory& history, std::string folder)
    : document_(document), history_(history), quiz_(std::move(folder), history) {}

// One announcement for a command, however many commands it runs on its way (adding a page opens
// it): the larger change, once the outermost ends.
class QuizCommands::Announce {
public:
    Announce(const QuizCommands& commands, QuizChange change) : commands_(commands) {
        ++commands_.announcing_;
        if (change == QuizChange::Files) {
            commands_.pendingChange_ = QuizChange::Files;
        }
    }
    ~Announce() {
        if (--commands_.announcing_ > 0) {
            return;
        }
        const QuizChange change = std::exchange(commands_.pendingChange_, QuizChange::Page);
        if (commands_.onChanged_) {
            // A window that cannot follow shows the quiz as it last could: nothing to unwind.
            try {
                commands_.onChanged_(change);
            } catch (...) {
            }
        }
    }
    Announce(const Announce&) = delete;
    Announce& operator=(const Announce&) = delete;

private:
    const QuizCommands& commands_;
};

void QuizCommands::filesChanged() const {
    const Announce announce(*this, QuizChange::Files);
}

namespace {

std::string templateText() {
    std::string text;
    for (const std::string& line : editorTemplateLines()) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// Makes the folder `name` in the working directory; one that is there already will do.
void makeQuizFolder(const std::string& name) {
    const std::string path = hostPath(name);
    if (::mkdir(path.c_str(), 0777) == 0) {
        return;
    }
    const int error = errno;
    struct stat status {};
    if (error == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        return;
    }
    throw Exception(tovrin::texts::formatMessage(texts::kQuizFolderNotMade,
                                                 {fullPathText(name), systemErrorText(error)}));
}

}  // namespace

void QuizCommands::openQuiz(std::string folder) {
    const Announce announce(*this, QuizChange::Files);
    QuizFolder quiz(std::move(folder), history_);
    if (quiz.hasPage(1)) {
        document_.LoadFrom(quiz.directory().read(player::pageFile(1)));
    }
    quiz_ = std::move(quiz);
    page_ = 1;
}

void QuizCommands::newQuiz(const std::string& folder) {
    const Announce announce(*this, QuizChange::Files);
    if (!isValidProjectName(folder)) {
        throw Exception(tovrin::texts::formatMessage(texts::kInvalidQuizName, {folder}));
    }
    std::error_code error;
    const std::filesystem::path path(hostPath(folder));
    if (std::filesystem::exists(path, error) && !std::filesystem::is_empty(path, error)) {
        throw Exception(
            tovrin::texts::formatMessage(texts::kQuizFolderNotEmpty, {fullPathText(folder)}));
    }
    makeQuizFolder(folder);
    QuizFolder quiz(folder, history_);
    quiz.directory().write(player::pageFile(1), templateText());
    openQuiz(folder);
}

std::string QuizCommands::pictureName() const {
    if (page_ == 1) {
        return document_.LineAt(slot::kPicture);
    }
    ProjectDocument pageOne;
    try {
        pageOne.LoadFrom(quiz_.directory().read(player::pageFile(1)));
    } catch (const Exception&) {
        return {};
    }
    return pageOne.LineAt(slot::kPicture);
}

void QuizCommands::openPage(std::size_t number) {
    const Announce announce(*this, QuizChange::Page);
    document_.LoadFrom(quiz_.directory().read(player::pageFile(number)));
    page_ = number;
}

void QuizCommands::savePage() {
    const Announce announce(*this, QuizChange::Files);
    const std::string file = quiz_.pageFile(page_);
    quiz_.keep(page_);
    try {
        quiz_.directory().write(player::pageFile(page_), document_.Text());
    } catch (const Exception& failure) {
        throw Exception(tovrin::texts::formatMessage(texts::kPageNotSaved,
                                                     {fullPathText(file), failure.Message()}));
    }
}

void QuizCommands::addPage() {
    const Announce announce(*this, QuizChange::Files);
    openPage(quiz_.addPage(templateText()));
}

void QuizCommands::removePage(std::size_t number) {
    const Announce announce(*this, QuizChange::Files);
    quiz_.removePage(number);
    if (page_ > number) {
        --page_;
    } else if (page_ == number) {
        // The text's page is gone: the text becomes the page now in its place, or the one before,
        // so that Ctrl+S never writes it over another page.
        if (quiz_.hasPage(number)) {
            openPage(number);
        } else if (number > 1 && quiz_.hasPage(number - 1)) {
            openPage(number - 1);
        }
    }
}

void QuizCommands::movePage(std::size_t number, int by) {
    const Announce announce(*this, QuizChange::Files);
    const std::size_t to = number + static_cast<std::size_t>(by);
    if (to < 1 || to > player::kPageCount) {
        return;
    }
    if (!quiz_.movePage(number, by)) {
        return;
    }
    if (page_ == number) {
        page_ = to;
    } else if (page_ == to) {
        page_ = number;
    }
}

void QuizCommands::setPicture(std::string_view name) {
    const Announce announce(*this, QuizChange::Files);
    const std::string named = cp1251::fromUtf8(name);
    if (page_ == 1) {
        document_.SetText(withSlot(document_.Text(), slot::kPicture, named));
        return;
    }
    ProjectDocument pageOne;
    pageOne.LoadFrom(quiz_.directory().read(player::pageFile(1)));
    quiz_.keep(1);
    pageOne.SetText(withSlot(pageOne.Text(), slot::kPicture, named));
    quiz_.directory().write(player::pageFile(1), pageOne.Text());
}

void QuizCommands::restore(const FileVersion& version) {
    const Announce announce(*this, QuizChange::Page);
    document_.LoadFile(version.stored);
    for (std::size_t number = 1; number <= player::kPageCount; ++number) {
        if (fullPathText(quiz_.pageFile(number)) == version.file) {
            page_ = number;
        }
    }
}

}  // namespace tovrin::editor
