// SPDX-License-Identifier: GPL-2.0-or-later
// A quiz as the reader plays it, recorded for a web page that plays it again: the steps that the
// start-up load and each page button take, the texts that each loaded page answers with, and the
// picture and music that the start-up load opened. Texts are UTF-8.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tovrin::player {

enum class StepKind {
    Caption,        // text: the window caption
    Message,        // text: a message box, which the next step waits for
    AnswerCaption,  // index: the button, 0 to 3 for A to D; text: its caption
    Document,       // index: the page text that the answers and the source view now read
    OpenMusic,
    PlayMusic,
    Picture,     // the picture replaces the default one
    InfoText,    // text
    SourceView,  // index: 1 shown, 0 hidden
    Failure,     // text: the error box, as it reads; the steps end here
};

struct Step {
    StepKind kind = StepKind::Caption;
    std::string text;
    int index = 0;

    bool operator==(const Step&) const = default;
};

// What a page's text gives when its answers and the author command are clicked, and what the
// source view shows of it.
struct RecordedDocument {
    // Slots 11 to 14, the responses to A to D, then slot 15, the author text.
    std::array<std::string, 5> clickTexts;
    // The beginning of the text, as much as the source view can ever show.
    std::string source;
};

// A file ready to be embedded in the page.
struct EmbeddedFile {
    std::string mimeType;
    std::vector<unsigned char> bytes;
};

struct WebPicture {
    EmbeddedFile file;
    // The size it is drawn at in the picture control.
    int drawnWidth = 0;
    int drawnHeight = 0;
    // Its file's name and, as the reader describes it, its type and natural size ("JPG, 800 ×
    // 600").
    std::string accessibleName;
    std::string description;
    // The error box a JPEG shows when its pixels fail to decode at the first paint.
    std::optional<std::string> decodeFailure;
};

struct RecordedQuiz {
    std::vector<Step> startUp;
    // The page buttons next, Button1 ... Button5: pages 2 to 7.
    std::array<std::vector<Step>, 6> pageButtons;
    // Whether the quiz has pages 2 to 7: a page whose file is not there at all is no page of the
    // quiz, while one that is there and fails to load is, and shows its failure.
    std::array<bool, 6> pagePresent{};
    // Document 0 is the source view's built-in text.
    std::vector<RecordedDocument> documents;
    // Slot 16 of page 1 as the start-up load read it, when it got that far.
    std::string pictureName;
    std::optional<WebPicture> picture;
    std::optional<EmbeddedFile> music;
};

}  // namespace tovrin::player
