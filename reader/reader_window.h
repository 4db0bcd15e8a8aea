// SPDX-License-Identifier: GPL-2.0-or-later
// The reader window Form1: its controls, menu and colour themes, the page flow's requests, and
// the binding of its events to the page flow's handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "form.h"
#include "reader_requests.h"

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;

namespace tovrin {
class InfoLabel;
}
namespace tovrin::player {
class PageFlow;
}

namespace tovrin::reader {

class MediaPlayer;
class PictureControl;
class SourceView;

class TForm1 : public Form, private player::ReaderRequests {
    Q_OBJECT

public:
    // The window's place on the screen.
    static constexpr int kLeft = 196;
    static constexpr int kTop = 249;

    TForm1();
    ~TForm1() override;

    // The start-up load, before the window is first shown.
    void FormCreate() override;

protected:
    bool event(QEvent* event) override;

private:
    // The page flow's requests.
    void SetCaption(std::string_view text) override;
    void SetAnswerCaption(player::AnswerButton button, std::string_view text) override;
    void ShowMessageBox(std::string_view text) override;
    void OpenMusic() override;
    void PlayMusic() override;
    void LoadPicture(std::string_view fileName) override;
    void SetInfoText(std::string_view text) override;
    void SetSourceViewVisible(bool visible) override;
    void CloseWindow() override;

    void createControls();
    void createMenu();
    void bindEvents();
    // A colour theme: the window's background, 0xRRGGBB.
    void setBackground(std::uint32_t colour);

    QWidget* clientArea_ = nullptr;
    PictureControl* obl = nullptr;
    SourceView* ReaderScript = nullptr;
    QPushButton* A = nullptr;
    QPushButton* B = nullptr;
    QPushButton* C = nullptr;
    QPushButton* D = nullptr;
    QPushButton* next = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    MediaPlayer* MediaPlayer1 = nullptr;
    InfoLabel* info = nullptr;

    QMenuBar* MainMenu1 = nullptr;
    QMenu* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N4 = nullptr;
    QAction* N3 = nullptr;
    QMenu* N5 = nullptr;
    // Its items, N6 ..., are the colour themes' table.

    std::unique_ptr<player::PageFlow> pageFlow_;
};

// The program-wide reference to the reader's one window.
extern TForm1* Form1;

}  // namespace tovrin::reader
