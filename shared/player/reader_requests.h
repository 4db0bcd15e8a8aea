// SPDX-License-Identifier: GPL-2.0-or-later
// The requests that the reader's page flow makes of its window layer and the shell.
#pragma once

#include <string_view>

namespace tovrin::player {

enum class AnswerButton { A, B, C, D };

// Every text is Windows-1251 bytes. A request that fails throws a failure and changes nothing.
class ReaderRequests {
public:
    virtual ~ReaderRequests() = default;

    virtual void SetCaption(std::string_view text) = 0;
    virtual void SetAnswerCaption(AnswerButton button, std::string_view text) = 0;
    // Modal: returns once the user has closed the box.
    virtual void ShowMessageBox(std::string_view text) = 0;
    // Opens "music.wav", or fails with the media system's message.
    virtual void OpenMusic() = 0;
    // Starts playback, which goes on by itself; never fails.
    virtual void PlayMusic() = 0;
    // Replaces the picture, or fails and keeps the previous one.
    virtual void LoadPicture(std::string_view fileName) = 0;
    virtual void SetInfoText(std::string_view text) = 0;
    virtual void SetSourceViewVisible(bool visible) = 0;
    // Closes the reader window; the program ends once the running handler has finished.
    virtual void CloseWindow() = 0;
};

}  // namespace tovrin::player
