// SPDX-License-Identifier: GPL-2.0-or-later
#include "quiz_recording.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <vector>

#include "cp1251.h"
#include "error_box_text.h"
#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "page_files.h"
#include "page_flow.h"
#include "quiz_directory.h"
#include "quiz_file_names.h"
#include "reader_requests.h"
#include "slots.h"

namespace tovrin::player {
namespace {

// The source view shows some 27 lines of 593 pixels from the top of the text and cannot scroll,
// so a page carries no more than this of a text that may run to the capacity.
constexpr std::string_view kPictureOutsideQuiz =
    "Картинка «%s» лежит вне папки викторины, а веб-страница берёт файлы только из неё: "
    "скопируйте картинку в папку викторины";

constexpr std::size_t kShownSourceLines = 30;
constexpr std::size_t kShownSourceBytes = std::size_t{256} << 10;

std::string shownSource(std::string_view text) {
    std::size_t end = std::min(text.size(), kShownSourceBytes);
    std::size_t breaks = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos && at < end;
         at = text.find('\n', at + 1)) {
        if (++breaks == kShownSourceLines) {
            end = at + 1;
            break;
        }
    }
    return cp1251::toUtf8(text.substr(0, end));
}

RecordedDocument recordDocument(const ProjectDocument& document) {
    RecordedDocument recorded;
    const std::array<std::size_t, 5> slots{slot::kResponseA, slot::kResponseB, slot::kResponseC,
                                           slot::kResponseD, slot::kAuthor};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        recorded.clickTexts[i] = cp1251::toUtf8(document.LineAt(slots[i]));
    }
    recorded.source = shownSource(document.Text());
    return recorded;
}

// The reader's window layer, recording each request as a step of the page to come.
class StepRecorder final : public ReaderRequests {
public:
    StepRecorder(RecordedQuiz& quiz, RecordingAssets& assets, QuizFileNames& names,
                 const QuizDirectory& directory)
        : quiz_(quiz), assets_(assets), names_(names), directory_(directory) {}

    void recordInto(std::vector<Step>& steps) { steps_ = &steps; }
    void add(StepKind kind, std::string text = {}, int index = 0) {
        steps_->push_back({kind, std::move(text), index});
    }

    void SetCaption(std::string_view text) override {
        add(StepKind::Caption, cp1251::toUtf8(text));
    }
    void SetAnswerCaption(AnswerButton button, std::string_view text) override {
        add(StepKind::AnswerCaption, cp1251::toUtf8(text), static_cast<int>(button));
    }
    void ShowMessageBox(std::string_view text) override {
        add(StepKind::Message, cp1251::toUtf8(text));
    }
    void OpenMusic() override {
        names_.open(kMusicFile);
        refuseLink(kMusicFile);
        quiz_.music = assets_.music(directory_, kMusicFile);
        add(StepKind::OpenMusic);
    }
    void PlayMusic() override { add(StepKind::PlayMusic); }
    void LoadPicture(std::string_view fileName) override {
        quiz_.pictureName = cp1251::toUtf8(fileName);
        const std::string opened = names_.open(quiz_.pictureName);
        // The page carries only the quiz's own files: this one is not read at all.
        const std::optional<std::string> file = directory_.nameInQuiz(quiz_.pictureName);
        if (!file) {
            // One that is not there carries nothing: the page shows what the reader says.
            struct stat status {};
            if (::lstat(hostPath(opened).c_str(), &status) != 0 && errno == ENOENT) {
                throw EFOpenError::forFile(opened, ENOENT);
            }
            throw RecordingRefused(texts::formatMessage(kPictureOutsideQuiz, {quiz_.pictureName}));
        }
        refuseLink(*file);
        quiz_.picture = assets_.picture(directory_, *file);
        add(StepKind::Picture);
    }
    void SetInfoText(std::string_view text) override {
        add(StepKind::InfoText, cp1251::toUtf8(text));
    }
    void SetSourceViewVisible(bool visible) override {
        add(StepKind::SourceView, {}, visible ? 1 : 0);
    }
    // No step of the start-up load or the page buttons closes the window.
    void CloseWindow() override {}

    // A link would carry a file from anywhere into a page that leaves the machine.
    void refuseLink(std::string_view file) const {
        const QuizDirectory::Entry entry = directory_.entry(file);
        if (entry == QuizDirectory::Entry::Link || entry == QuizDirectory::Entry::Outside) {
            throw RecordingRefused(
                texts::formatMessage(entry == QuizDirectory::Entry::Link ? texts::kQuizFileIsLink
                                                                         : texts::kQuizFileOutside,
                                     {fullPathText(directory_.programName(file))}));
        }
    }

private:
    RecordedQuiz& quiz_;
    RecordingAssets& assets_;
    QuizFileNames& names_;
    const QuizDirectory& directory_;
    std::vector<Step>* steps_ = nullptr;
};

// Runs a handler as the shell runs an event: a failure ends it and is shown in the error box,
// naming the quiz's files as the quiz does.
template <typename Handler>
void runHandler(StepRecorder& recorder, const QuizFileNames& names, Handler handler) {
    try {
        handler();
    } catch (const RecordingRefused&) {
        throw;  // not an error box: no page is made
    } catch (const QuizFileRefused& failure) {
        throw RecordingRefused(failure.Message());
    } catch (const RecordingCancelled&) {
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& failure) {
        recorder.add(StepKind::Failure, names.shown(errorBoxText(failure.Message())));
    } catch (const std::bad_alloc&) {
        recorder.add(StepKind::Failure, errorBoxText(tovrin::texts::kOutOfMemory));
    }
}

// Whether the file of page `page` is there, of whatever kind; a file that cannot be looked at is
// taken to be there, so that the page shows why it fails.
bool hasPage(const QuizToRecord& quiz, const QuizDirectory& directory, std::size_t page) {
    if (page == quiz.page && quiz.text) {
        return true;
    }
    return directory.entry(pageFile(page)) != QuizDirectory::Entry::Missing;
}

}  // namespace

RecordedQuiz recordQuiz(const QuizToRecord& quiz, RecordingAssets& assets) {
    RecordedQuiz recorded;
    ProjectDocument document(quiz.capacity);
    // The source view's built-in line, which a page that fails to load leaves in place.
    document.AppendLine("ReaderScript");
    recorded.documents.push_back(recordDocument(document));

    QuizFileNames names(quiz.folder);
    const QuizDirectory directory(quiz.folder);
    StepRecorder recorder(recorded, assets, names, directory);
    document.setChangeHandler([&] {
        recorded.documents.push_back(recordDocument(document));
        recorder.add(StepKind::Document, {}, static_cast<int>(recorded.documents.size() - 1));
    });
    PageFlow flow(document, recorder,
                  [&quiz, &names, &directory](ProjectDocument& loaded, std::size_t page) {
                      if (page == quiz.page && quiz.text) {
                          loaded.SetText(*quiz.text);
                      } else {
                          names.open(pageFile(page));
                          loaded.LoadFrom(directory.read(pageFile(page)));
                      }
                  });

    recorder.recordInto(recorded.startUp);
    runHandler(recorder, names, [&] { flow.FormCreate(); });
    using Handler = void (PageFlow::*)();
    const std::array<Handler, 6> pageButtons{
        &PageFlow::nextClick,    &PageFlow::Button1Click, &PageFlow::Button2Click,
        &PageFlow::Button3Click, &PageFlow::Button4Click, &PageFlow::Button5Click,
    };
    for (std::size_t i = 0; i < pageButtons.size(); ++i) {
        recorded.pagePresent[i] = hasPage(quiz, directory, i + 2);
        recorder.recordInto(recorded.pageButtons[i]);
        runHandler(recorder, names, [&] { (flow.*pageButtons[i])(); });
    }
    return recorded;
}

}  // namespace tovrin::player
