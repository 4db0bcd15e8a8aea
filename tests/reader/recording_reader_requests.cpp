// SPDX-License-Identifier: GPL-2.0-or-later
#include "recording_reader_requests.h"

namespace tovrin::test {

void RecordingRequests::record(const std::string& name, std::optional<std::string_view> argument) {
    calls.push_back(argument ? name + "=" + std::string(*argument) : name);
    if (const auto failure = failures.find(name); failure != failures.end()) {
        failure->second();
    }
}

void RecordingRequests::setCaption(std::string_view text) {
    record("caption", text);
}

void RecordingRequests::setAnswerCaption(reader::AnswerButton button, std::string_view text) {
    static constexpr const char* kNames[] = {"A", "B", "C", "D"};
    record(kNames[static_cast<int>(button)], text);
}

void RecordingRequests::showMessageBox(std::string_view text) {
    record("message", text);
}

void RecordingRequests::openMusic() {
    record("openMusic");
}

void RecordingRequests::playMusic() {
    record("playMusic");
}

void RecordingRequests::loadPicture(std::string_view fileName) {
    record("picture", fileName);
}

void RecordingRequests::setInfoText(std::string_view text) {
    record("info", text);
}

void RecordingRequests::setSourceViewVisible(bool visible) {
    record("sourceView", visible ? "shown" : "hidden");
}

void RecordingRequests::closeWindow() {
    record("close");
}

}  // namespace tovrin::test
