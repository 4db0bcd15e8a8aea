// SPDX-License-Identifier: GPL-2.0-or-later
// The media player MediaPlayer1: the strip of nine player buttons over the music device.
#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "music_device.h"
#include "player_buttons.h"

namespace tovrin::reader {

class MediaPlayer : public QWidget {
    Q_OBJECT

public:
    // The music file, relative to the working directory.

    explicit MediaPlayer(QWidget* parent = nullptr);

    // Opens the music file; on failure the player stays closed and every button grey.
    void Open();
    // Plays from the current position and returns at once; changes no button, reports nothing.
    void Play();

    // What a click on the button does: a grey button does nothing.
    void pressButton(PlayerButton button);

    MusicDevice& device() { return device_; }
    bool usable(PlayerButton button) const { return states_.usable(button); }
    PlayerButton focusedButton() const { return focused_; }
    QRect buttonRect(PlayerButton button) const;

    QSize sizeHint() const override { return {253, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::optional<PlayerButton> buttonAt(QPoint point) const;
    // Runs a button's command on the open device and lets automatic enabling follow it.
    void click(PlayerButton button);
    // Redraws after the buttons' usability may have changed from `before`, and says so.
    void showStates(std::bitset<kPlayerButtons.size()> before);

    MusicDevice device_;
    PlayerButtonStates states_;
    PlayerButton focused_ = PlayerButton::Play;
    std::optional<PlayerButton> pressed_;
};

}  // namespace tovrin::reader
