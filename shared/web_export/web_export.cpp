// SPDX-License-Identifier: GPL-2.0-or-later
#include "web_export.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "cp1251.h"
#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "file_replace.h"
#include "page_files.h"
#include "project_document.h"
#include "quiz_directory.h"
#include "scorm_package.h"
#include "slots.h"
#include "window_texts.h"

namespace tovrin::web {

using player::RecordedQuiz;
using player::Step;
using player::StepKind;

namespace {

constexpr std::string_view kPageOverQuizFile = "Страница не может заменить файл викторины: «%s»";
constexpr std::string_view kPageTooLarge =
    "Веб-страница вышла бы больше 512 МиБ: музыка и картинка викторины для неё слишком велики";

// A folder that is not there plays nothing: there is no page to make.
void requireFolder(const std::string& folder) {
    struct stat status {};
    // An empty folder means the current one, since stat would fail on an empty path. The errors
    // below still name the folder as it was given.
    const std::string path = hostPath(folder.empty() ? "." : folder);
    if (stat(path.c_str(), &status) != 0) {
        throw EFOpenError::forFile(folder, errno);
    }
    // stat succeeded, so errno says nothing here; ENOTDIR is given by hand to make a plain file
    // fail like a folder that cannot be opened.
    if (!S_ISDIR(status.st_mode)) {
        throw EFOpenError::forFile(folder, ENOTDIR);
    }
}

// Slot 16 of page 1, the picture the quiz plays (UTF-8): the editor's text when it is page 1,
// else what the quiz's page 1 says; empty when it cannot be read.
std::string pictureNameOf(const player::QuizToRecord& quiz) {
    ProjectDocument pageOne(quiz.capacity);
    try {
        if (quiz.text && quiz.page == 1) {
            pageOne.SetText(*quiz.text);
        } else {
            pageOne.LoadFrom(QuizDirectory(quiz.folder).read(player::pageFile(1)));
        }
    } catch (const Exception&) {
        return {};
    }
    return cp1251::toUtf8(pageOne.LineAt(slot::kPicture));
}

// The page never replaces a file the quiz plays: its pages, its music, its picture. Asked before
// anything is recorded, so that no music is encoded for a page that will not be written.
void refuseQuizFile(const player::QuizToRecord& quiz, std::string_view output) {
    struct stat target {};
    if (stat(hostPath(output).c_str(), &target) != 0) {
        return;
    }
    std::vector<std::string> names(player::kPageFiles.begin(), player::kPageFiles.end());
    names.emplace_back(player::kMusicFile);
    if (const std::string picture = pictureNameOf(quiz); !picture.empty()) {
        names.push_back(picture);
    }
    for (const std::string& name : names) {
        struct stat file {};
        const std::string path = hostPath(nameInFolder(quiz.folder, name));
        if (stat(path.c_str(), &file) == 0 && file.st_dev == target.st_dev &&
            file.st_ino == target.st_ino) {
            throw Exception(texts::formatMessage(kPageOverQuizFile, {fullPathText(output)}));
        }
    }
}

void collectFailures(const std::vector<Step>& steps, std::vector<std::string>& failures) {
    for (const Step& step : steps) {
        if (step.kind == StepKind::Failure) {
            failures.push_back(step.text);
        }
    }
}

// What a learning platform lists the quiz as: the caption its start-up gives the window.
std::string quizTitle(const RecordedQuiz& recorded) {
    // The first caption with text wins. Empty ones are skipped, and a start-up without any falls
    // back to the window's own caption, so the title is not left empty by a missing step.
    for (const Step& step : recorded.startUp) {
        if (step.kind == StepKind::Caption && !step.text.empty()) {
            return step.text;
        }
    }
    return std::string(player::kWindowCaption);
}

}  // namespace

ExportReport exportQuiz(const player::QuizToRecord& quiz, std::string_view output,
                        ExportAssets& assets, const ExportProgress& progress, PageFormat format) {
    requireFolder(quiz.folder);
    refuseQuizFile(quiz, output);
    const RecordedQuiz recorded = player::recordQuiz(quiz, assets);
    ExportReport report;
    collectFailures(recorded.startUp, report.failures);
    if (recorded.picture && recorded.picture->decodeFailure) {
        report.failures.push_back(*recorded.picture->decodeFailure);
    }
    // A page the quiz does not have has no button, and so shows nothing.
    for (std::size_t i = 0; i < recorded.pageButtons.size(); ++i) {
        if (recorded.pagePresent[i]) {
            collectFailures(recorded.pageButtons[i], report.failures);
        }
    }
    std::string page = webPage(recorded, format);
    if (page.size() > kMaxPageBytes) {
        throw ExportRefused(std::string(kPageTooLarge));
    }
    if (format == PageFormat::Scorm) {
        const std::vector<unsigned char> package = scormPackage(page, quizTitle(recorded));
        page.assign(package.begin(), package.end());
    }
    if (progress && !progress(1.0)) {
        throw ExportCancelled();
    }
    replaceFileContents(output, page);
    report.pageBytes = page.size();
    return report;
}

}  // namespace tovrin::web
