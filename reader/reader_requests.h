// SPDX-License-Identifier: GPL-2.0-or-later
// The requests that the reader's page flow makes of its window layer and the shell.
#pragma once

#include <string_view>

namespace tovrin::reader {

enum class AnswerButton { A, B, C, D };

// Every text is Windows-1251 bytes. A request that fails throws a failure and changes nothing.
class ReaderRequests {
public:
    virtual ~ReaderRequests() = default;

    virtual void setCaption(std::string_view text) = 0;
    virtual void setAnswerCaption(AnswerButton button, std::string_view text) = 0;
    // Modal: returns once the user has closed the box.
    virtual void showMessageBox(std::string_view text) = 0;
    // Opens "music.wav", or fails with the media system's message.
    virtual void openMusic() = 0;
    // Starts playback, which goes on by itself; never fails.
    virtual void playMusic() = 0;
    // Replaces the picture, or fails and keeps the previous one.
    virtual void loadPicture(std::string_view fileName) = 0;
    virtual void setInfoText(std::string_view text) = 0;
    virtual void setSourceViewVisible(bool visible) = 0;
    // Closes the reader window; the program ends once the running handler has finished.
    virtual void closeWindow() = 0;
};

}  // namespace tovrin::reader
