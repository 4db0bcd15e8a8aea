// SPDX-License-Identifier: GPL-2.0-or-later
#include "recording_reader_requests.h"

namespace tovrin::test {

// Every request below ends here. The entry is stored first and the failure is looked up by the
// bare name, without "=argument", so one failure covers a request whatever its text. An absent
// argument gives "close", while an empty one gives "message=".
void RecordingRequests::record(const std::string& name, std::optional<std::string_view> argument) {
    calls.push_back(argument ? name + "=" + std::string(*argument) : name);
    if (const auto failure = failures.find(name); failure != failures.end()) {
        failure->second();
    }
}

void RecordingRequests::SetCaption(std::string_view text) {
    record("caption", text);
}

void RecordingRequests::SetAnswerCaption(player::AnswerButton button, std::string_view text) {
    // Indexed by the enumerator's value, so the order here has to match AnswerButton, with values
    // from 0 to 3.
    static constexpr const char* kNames[] = {"A", "B", "C", "D"};
    record(kNames[static_cast<int>(button)], text);
}

void RecordingRequests::ShowMessageBox(std::string_view text) {
    record("message", text);
}

void RecordingRequests::OpenMusic() {
    record("openMusic");
}

void RecordingRequests::PlayMusic() {
    record("playMusic");
}

void RecordingRequests::LoadPicture(std::string_view fileName) {
    record("picture", fileName);
}

void RecordingRequests::SetInfoText(std::string_view text) {
    record("info", text);
}

void RecordingRequests::SetSourceViewVisible(bool visible) {
    record("sourceView", visible ? "shown" : "hidden");
}

void RecordingRequests::CloseWindow() {
    record("close");
}

}  // namespace tovrin::test
