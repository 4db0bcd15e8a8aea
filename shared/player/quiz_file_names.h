// SPDX-License-Identifier: GPL-2.0-or-later
// The names a web page gives the quiz's files. The reader names a file it cannot open by its
// full path; a page made on one machine and played on others names it as the quiz does,
// relative to the quiz's folder, so that it tells nobody where the author keeps the quiz.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovrin::player {

class QuizFileNames {
public:
    explicit QuizFileNames(std::string_view folder) : folder_(folder) {}

    // The program file name of `name` (as a page or slot 16 gives it) in the quiz's folder;
    // remembered, so that messages naming it can name it as the quiz does.
    std::string open(std::string_view name);
    // `message` with each full path of a file opened so far, as the reader quotes it, replaced
    // by the file's name relative to the quiz's folder (a name the author wrote whole stays so).
    std::string shown(std::string message) const;

private:
    std::string folder_;
    // Full path as quoted in messages, and the name the page gives it.
    std::vector<std::pair<std::string, std::string>> names_;
};

}  // namespace tovrin::player
