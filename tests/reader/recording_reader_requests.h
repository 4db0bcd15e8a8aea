// SPDX-License-Identifier: GPL-2.0-or-later
// A fake window layer for the page flow: records every request and fails those it is told to.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader_requests.h"

namespace tovrin::test {

class RecordingRequests : public player::ReaderRequests {
public:
    // Each request as "name" or "name=argument", in the order made. A failing request is
    // recorded too, before it throws.
    std::vector<std::string> calls;
    // Requests named here ("openMusic", "picture" ...) throw from the given function.
    std::map<std::string, std::function<void()>> failures;

    void SetCaption(std::string_view text) override;
    void SetAnswerCaption(player::AnswerButton button, std::string_view text) override;
    void ShowMessageBox(std::string_view text) override;
    void OpenMusic() override;
    void PlayMusic() override;
    void LoadPicture(std::string_view fileName) override;
    void SetInfoText(std::string_view text) override;
    void SetSourceViewVisible(bool visible) override;
    void CloseWindow() override;

private:
    void record(const std::string& name, std::optional<std::string_view> argument = {});
};

}  // namespace tovrin::test
