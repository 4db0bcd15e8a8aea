// SPDX-License-Identifier: GPL-2.0-or-later
// A stand-in for the editor's window layer: answers the dialogs from a script and records every
// request in order.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor_requests.h"

namespace tovrin::editor::test {

class RecordingRequests : public EditorRequests {
public:
    // The answers of the next dialog runs, in order; a run with no answer left is cancelled.
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;

    // The settings each dialog run was given.
    std::vector<FileDialogSettings> openRuns;
    std::vector<FileDialogSettings> saveRuns;
    // Every request: "open dialog", "save dialog", "message", "notice", "hide editor",
    // "close splash".
    std::vector<std::string> calls;
    // The texts of the message boxes (Windows-1251).
    std::vector<std::string> messages;
    // The notices of the title, in order (UTF-8).
    std::vector<std::string> notices;

    std::optional<std::string> RunOpenDialog(const FileDialogSettings& settings) override {
        calls.push_back("open dialog");
        openRuns.push_back(settings);
        return next(openAnswers);
    }
    std::optional<std::string> RunSaveDialog(const FileDialogSettings& settings) override {
        calls.push_back("save dialog");
        saveRuns.push_back(settings);
        return next(saveAnswers);
    }
    void ShowMessageBox(std::string_view text) override {
        calls.push_back("message");
        messages.emplace_back(text);
    }
    void ShowTextNotice(std::string_view notice) override {
        calls.push_back("notice");
        notices.emplace_back(notice);
    }
    void HideEditorWindow() override { calls.push_back("hide editor"); }
    void CloseSplashWindow() override { calls.push_back("close splash"); }

private:
    static std::optional<std::string> next(std::deque<std::optional<std::string>>& answers) {
        if (answers.empty()) {
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace tovrin::editor::test
