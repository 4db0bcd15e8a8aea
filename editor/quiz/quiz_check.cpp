// SPDX-License-Identifier: GPL-2.0-or-later
#include "quiz_check.h"

#include <algorithm>
#include <array>
#include <utility>

#include "cp1251.h"
#include "editor_texts.h"
#include "error_box_text.h"
#include "failure_texts.h"
#include "failures.h"
#include "file_names.h"
#include "page_files.h"
#include "project_directory.h"
#include "project_document.h"
#include "quiz_directory.h"
#include "slots.h"

namespace tovrin::editor {
namespace {

using namespace std::string_literals;

struct Answer {
    std::size_t slot;
    const char* button;
};
constexpr std::array<Answer, 4> kAnswers{{
    {slot::kAnswerA, "A"},
    {slot::kAnswerB, "B"},
    {slot::kAnswerC, "C"},
    {slot::kAnswerD, "D"},
}};

// "строка", "строки" or "строк" after the number n.
std::string linesWord(std::size_t n) {
    if (n % 100 / 10 != 1) {
        if (n % 10 == 1) {
            return "строка";
        }
        if (n % 10 >= 2 && n % 10 <= 4) {
            return "строки";
        }
    }
    return "строк";
}

std::string number(std::size_t n) {
    return std::to_string(n);
}

class PageCheck {
public:
    PageCheck(std::size_t page, const ProjectDocument& document, std::vector<QuizFinding>& found)
        : page_(page), document_(document), found_(found) {}

    void add(std::optional<std::size_t> line, std::string text) {
        found_.push_back({page_, line, std::move(text)});
    }

    // Lines the reader reads but the page lacks, and lines it has but the reader never reads.
    // Pages 2 to 7 are read up to the author text: the picture and the info text are page 1's.
    void checkLineCount() {
        const std::size_t count = document_.LineCount();
        const std::size_t read = page_ == 1 ? slot::kCount : slot::kPicture;
        const std::string has = "В странице " + number(count) + " " + linesWord(count) + ": ";
        if (count + 1 == read) {
            add(count, has + "строка " + number(count) + " будет пустой");
        } else if (count < read) {
            add(count, has + "строки " + number(count) + "–" + number(read - 1) + " будут пустыми");
        }
        if (page_ != 1) {
            if (!document_.LineAt(slot::kPicture).empty()) {
                add(slot::kPicture, "Картинку читалка берёт только со страницы 1");
            }
            if (!document_.LineAt(slot::kInfo).empty()) {
                add(slot::kInfo, "Информационный текст читалка берёт только со страницы 1");
            }
        }
        std::size_t lastRead = 0;
        for (std::size_t line = slot::kCount; line < count; ++line) {
            if (!document_.LineAt(line).empty()) {
                lastRead = line;
            }
        }
        if (lastRead == slot::kCount) {
            add(slot::kCount, "Строку 18 читалка не читает");
        } else if (lastRead > slot::kCount) {
            add(slot::kCount, "Строки 18–" + number(lastRead) + " читалка не читает");
        }
    }

    void checkAnswerCaptions(QuizProbes& probes) {
        for (const Answer& answer : kAnswers) {
            if (!probes.answerCaptionFits(document_.LineAt(answer.slot))) {
                add(answer.slot, "Подпись кнопки "s + answer.button + " не помещается на кнопке");
            }
        }
    }

private:
    std::size_t page_;
    const ProjectDocument& document_;
    std::vector<QuizFinding>& found_;
};

// What the reader reads only from page 1, at start-up: the music, the picture, the info text;
// and slot 1, which the editor's Compile takes as a folder name.
struct CheckedQuiz {
    const std::string& folder;
    const QuizDirectory& directory;
};

// A link stands where the quiz has a file: the reader would follow it, the check and the web page
// never do.
std::string linkText(const QuizDirectory& quiz, std::string_view file) {
    return tovrin::texts::formatMessage(tovrin::texts::kQuizFileIsLink,
                                        {fullPathText(quiz.programName(file))});
}

void checkPageOne(const ProjectDocument& document, const CheckedQuiz& quiz, QuizProbes& probes,
                  PageCheck& check) {
    const std::string projectName = cp1251::toUtf8(document.LineAt(slot::kProjectName));
    if (!isValidProjectName(projectName)) {
        check.add(slot::kProjectName,
                  "Компиляция откажет: " + errorBoxText(tovrin::texts::formatMessage(
                                               texts::kInvalidProjectName, {projectName})));
    }
    const std::string music(player::kMusicFile);
    if (quiz.directory.entry(music) == QuizDirectory::Entry::Link) {
        check.add(std::nullopt, linkText(quiz.directory, music));
    } else if (const auto failure = probes.musicFailure(quiz.directory, music)) {
        check.add(std::nullopt,
                  "Музыка не откроется, и читалка не покажет ни картинку, ни информационный "
                  "текст: " +
                      errorBoxText(*failure));
    }
    // The folder comes before the name's last point, so the type the name asks for is the same.
    const std::string picture = cp1251::toUtf8(document.LineAt(slot::kPicture));
    const std::optional<std::string> pictureFile = quiz.directory.nameInQuiz(picture);
    if (!pictureFile) {
        // A picture the author names outside the quiz is shown by the reader on this machine
        // only, and the web page refuses it when it is made: checked by name, as the reader
        // opens it.
        if (const auto failure = probes.outsidePictureFailure(nameInFolder(quiz.folder, picture))) {
            check.add(slot::kPicture, "Картинка не покажется, а с ней и информационный текст: " +
                                          errorBoxText(*failure));
        }
    } else if (quiz.directory.entry(*pictureFile) == QuizDirectory::Entry::Link) {
        check.add(slot::kPicture, linkText(quiz.directory, *pictureFile));
    } else if (const auto failure = probes.pictureFailure(quiz.directory, *pictureFile)) {
        check.add(slot::kPicture, "Картинка не покажется, а с ней и информационный текст: " +
                                      errorBoxText(*failure));
    }
    const std::string info = document.LineAt(slot::kInfo);
    if (!info.empty() && !probes.infoTextClearsPageButtons(info)) {
        check.add(slot::kInfo, "Информационный текст закроет кнопки страниц");
    }
}

}  // namespace

std::vector<QuizFinding> checkQuiz(const QuizToCheck& quiz, QuizProbes& probes) {
    std::vector<QuizFinding> found;
    const QuizDirectory directory(quiz.folder);
    for (std::size_t page = 1; page <= player::kPageCount; ++page) {
        const bool edited = page == quiz.page;
        ProjectDocument document(edited ? std::max(quiz.text.size(), quiz.capacity)
                                        : quiz.capacity);
        PageCheck check(page, document, found);
        if (edited) {
            document.SetText(quiz.text);
        } else {
            try {
                document.LoadFrom(directory.read(player::pageFile(page)));
            } catch (const QuizFileRefused& failure) {
                check.add(std::nullopt, failure.Message());
                continue;
            } catch (const Exception& failure) {
                check.add(std::nullopt,
                          "Страница не откроется: " + errorBoxText(failure.Message()));
                continue;
            }
        }
        check.checkLineCount();
        check.checkAnswerCaptions(probes);
        if (page == 1) {
            checkPageOne(document, {quiz.folder, directory}, probes, check);
        }
        if (edited) {
            for (const std::size_t line : quiz.replacedLines) {
                check.add(line, "Знаки, которых нет в кодировке Windows-1251, заменены на «?»");
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const QuizFinding& a, const QuizFinding& b) {
        return a.page != b.page ? a.page < b.page : a.line < b.line;
    });
    return found;
}

}  // namespace tovrin::editor
