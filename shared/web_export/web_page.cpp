// SPDX-License-Identifier: GPL-2.0-or-later
#include "web_page.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <string_view>

#include "error_box_text.h"
#include "music_texts.h"
#include "reader_page_tables.h"

namespace tovrin::web {

using player::EmbeddedFile;
using player::RecordedDocument;
using player::RecordedQuiz;
using player::Step;
using player::StepKind;
using player::WebPicture;

namespace {

// The built-in picture the reader shows until its picture loads, drawn at this size.
constexpr int kDefaultPictureWidth = 287;
constexpr int kDefaultPictureHeight = 329;

// The ":/" path leads into the resources built into the program, so the export does not depend on
// template files installed on disk.
QByteArray resource(const char* name) {
    QFile file(QStringLiteral(":/tovrin/web/") + QLatin1String(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Embeds the bytes in the address itself, so the page needs no second file. Base64 turns 3 bytes
// into 4 characters: 300 bytes of a picture add 400 characters to the page, which counts towards
// its size limit.
std::string dataUrl(std::string_view mimeType, const QByteArray& bytes) {
    std::string url = "data:";
    url += mimeType;
    url += ";base64,";
    const QByteArray encoded = bytes.toBase64();
    url.append(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    return url;
}

// fromRawData wraps the file's bytes without copying them, which spares a second copy of long
// music. The wrapper must not outlive `file`; here it ends with the call.
std::string dataUrl(const EmbeddedFile& file) {
    return dataUrl(file.mimeType,
                   QByteArray::fromRawData(reinterpret_cast<const char*>(file.bytes.data()),
                                           static_cast<qsizetype>(file.bytes.size())));
}

// Escapes the double quote but not the apostrophe, so the result belongs only inside double
// quotes, as picturesHtml uses it.
std::string attribute(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped().toStdString();
}

// What a policy allows of one inline script or style.
std::string sourceHash(const QByteArray& text) {
    // A browser hashes the exact text between the element's tags. The template must therefore put
    // nothing around the script or style, not even a line break, or the policy blocks it.
    return "'sha256-" +
           QCryptographicHash::hash(text, QCryptographicHash::Sha256).toBase64().toStdString() +
           "'";
}

// These names are what the page's script finds under "do", so changing one means changing the
// script too. The switch has no default, which lets a compiler warn about a kind that was
// forgotten.
const char* stepName(StepKind kind) {
    switch (kind) {
        case StepKind::Caption:
            return "caption";
        case StepKind::Message:
            return "message";
        case StepKind::AnswerCaption:
            return "answer";
        case StepKind::Document:
            return "document";
        case StepKind::OpenMusic:
            return "openMusic";
        case StepKind::PlayMusic:
            return "playMusic";
        case StepKind::Picture:
            return "picture";
        case StepKind::InfoText:
            return "info";
        case StepKind::SourceView:
            return "sourceView";
        case StepKind::Failure:
            break;
    }
    return "failure";
}

QJsonArray stepsJson(const std::vector<Step>& steps) {
    QJsonArray array;
    for (const Step& step : steps) {
        QJsonObject object{{"do", QLatin1String(stepName(step.kind))}};
        // An empty text is left out to keep the JSON small, so the reader of a step must take a
        // missing "text" as empty. The index is written for each step, zero included.
        if (!step.text.empty()) {
            object["text"] = QString::fromStdString(step.text);
        }
        object["index"] = step.index;
        array.append(object);
    }
    return array;
}

QJsonArray texts(const auto& strings) {
    QJsonArray array;
    for (const std::string& text : strings) {
        array.append(QString::fromStdString(text));
    }
    return array;
}

// The data the player reads, safe inside its script element: no "<" can end it early.
std::string quizJson(const RecordedQuiz& quiz, PageFormat format) {
    QJsonArray pageButtons;
    for (const auto& steps : quiz.pageButtons) {
        pageButtons.append(stepsJson(steps));
    }
    QJsonArray documents;
    for (const RecordedDocument& document : quiz.documents) {
        documents.append(QJsonObject{{"clickTexts", texts(document.clickTexts)},
                                     {"source", QString::fromStdString(document.source)}});
    }
    QJsonArray buttonNames;
    for (const std::string_view name : pageButtonNames()) {
        buttonNames.append(QString::fromUtf8(name));
    }
    QJsonObject root{
        {"startUp", stepsJson(quiz.startUp)},
        {"pageButtons", pageButtons},
        {"pageButtonNames", buttonNames},
        {"menu", menuCommands()},
        {"strip", playerStripRules()},
        {"documents", documents},
        {"noDevice", QString::fromStdString(errorBoxText(music::texts::kNoMciDeviceOpen))},
        {"scorm", format == PageFormat::Scorm},
    };
    if (quiz.picture && quiz.picture->decodeFailure) {
        root["pictureFailure"] = QString::fromStdString(*quiz.picture->decodeFailure);
    }
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Compact);
    std::string safe;
    safe.reserve(static_cast<std::size_t>(json.size()));
    for (const char c : json) {
        if (c == '<') {
            safe += "\\u003c";
        } else {
            safe += c;
        }
    }
    return safe;
}

// Writes one picture or the other, never both. The default name goes in unescaped because
// reader_page_tables.cpp tests it at compile time; the quiz's own texts have no such test and pass
// through attribute().
std::string picturesHtml(const RecordedQuiz& quiz, const std::string& defaultName) {
    if (!quiz.picture) {
        return "<img id=\"default-picture\" src=\"" +
               dataUrl("image/jpeg", resource("reader_default.jpg")) + "\" width=\"" +
               std::to_string(kDefaultPictureWidth) + "\" height=\"" +
               std::to_string(kDefaultPictureHeight) + "\" alt=\"" + defaultName + "\">";
    }
    // Width and height are the size drawn on the page, which can be smaller than the embedded
    // picture's pixels when it was made sharper for scaling. The element starts out hidden.
    const WebPicture& picture = *quiz.picture;
    return "<img id=\"picture\" src=\"" + dataUrl(picture.file) + "\" width=\"" +
           std::to_string(picture.drawnWidth) + "\" height=\"" +
           std::to_string(picture.drawnHeight) + "\" alt=\"" + attribute(picture.accessibleName) +
           "\" title=\"" + attribute(picture.description) + "\" hidden>";
}

std::string musicHtml(const RecordedQuiz& quiz) {
    // Without music the placeholder is replaced by nothing, so the page has no audio element at
    // all.
    if (!quiz.music) {
        return {};
    }
    return "<audio id=\"music\" preload=\"auto\" src=\"" + dataUrl(*quiz.music) + "\"></audio>";
}

// The template with each {{name}} replaced by its value; values are never read for names.
std::string filled(std::string_view text, const std::map<std::string, std::string>& values) {
    // For "a{{x}}b" with x = "1", open is 1 and close is 4: "a" is copied, the name is the one
    // character from 3, and from moves to 6. The rest, "b", follows after the loop, giving "a1b".
    std::string out;
    std::size_t from = 0;
    for (std::size_t open; (open = text.find("{{", from)) != std::string_view::npos;) {
        const std::size_t close = text.find("}}", open);
        out.append(text.substr(from, open - from));
        // at() throws for a name that has no value, so a template and a map that disagree make the
        // export fail instead of leaving a gap in the page.
        out += values.at(std::string(text.substr(open + 2, close - open - 2)));
        // The search goes on in the template behind the placeholder, not in the text just written.
        // A quiz text that contains "{{script}}" therefore stays as it is.
        from = close + 2;
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace

std::string webPage(const RecordedQuiz& quiz, PageFormat format) {
    const QByteArray style = QByteArray::fromStdString(
        readerTablesStyle() +
        filled(resource("reader_page.css").toStdString(),
               {{"window", windowLayoutCondition()}, {"reflow", reflowLayoutCondition()}}));
    const QByteArray script = resource("reader_page.js");
    const std::string policy = "default-src 'none'; img-src data:; media-src data:; style-src " +
                               sourceHash(style) + "; script-src " + sourceHash(script) +
                               "; base-uri 'none'; form-action 'none'";
    std::map<std::string, std::string> values = windowTexts();
    const std::string defaultPictureName = values.at("picture");
    values.merge(std::map<std::string, std::string>{
        {"policy", policy},
        {"icon", dataUrl("image/png", resource("icon.png"))},
        {"style", style.toStdString()},
        {"menus", menuBar()},
        {"playerButtons", playerStripButtons()},
        {"pageButtons", pageButtons(quiz.pagePresent)},
        {"pictures", picturesHtml(quiz, defaultPictureName)},
        {"music", musicHtml(quiz)},
        {"quiz", quizJson(quiz, format)},
        {"script", script.toStdString()},
    });
    return filled(resource("reader_page.html").toStdString(), values);
}

}  // namespace tovrin::web
