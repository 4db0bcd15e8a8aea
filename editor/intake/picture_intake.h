// SPDX-License-Identifier: GPL-2.0-or-later
// How a picture the author chooses goes into a quiz: as it is, when the reader opens its type, or
// made a JPEG, when it is a type browsers and cameras make that the reader does not open; under a
// name that slot 16 can hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::editor {

enum class PictureIntake {
    Copied,    // a type the reader opens: bmp, ico, wmf, emf, jpg, jpeg
    MadeJpeg,  // png, gif, webp
    Refused,   // anything else
};

// By the name's extension, letter case ignored.
PictureIntake pictureIntakeOf(std::string_view name);

// The patterns of every name a quiz takes ("*.jpg"), from the tables of picture types: the JPEG
// the quiz's pictures mostly are first, then those made a JPEG, then the reader's others.
std::vector<std::string> pictureNamePatterns();

// The name the picture takes in the quiz's folder (UTF-8): the chosen file's own name, with
// ".jpg" for one made a JPEG, when Windows-1251 can hold it; otherwise "picture" with that
// extension.
std::string pictureNameInQuiz(std::string_view chosen, PictureIntake intake);

// `text` (Windows-1251, CR LF lines) with slot `line` holding `value`, empty lines added to
// reach it; every other line as it was.
std::string withSlot(std::string_view text, std::size_t line, std::string_view value);

}  // namespace tovrin::editor
