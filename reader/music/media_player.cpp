// SPDX-License-Identifier: GPL-2.0-or-later
#include "media_player.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include "failure_boundary.h"
#include "failures.h"
#include "media_player_accessible.h"
#include "music_texts.h"
#include "page_files.h"
#include "player_glyphs.h"

namespace tovrin::reader {
namespace {

// Shows the player as a strip of buttons in a single widget and turns mouse, keyboard and
// accessibility presses into commands for device_. states_ records which buttons are usable. A
// change to it follows one path: copy the old set, run the device command, update states_, then
// let showStates() repaint and announce the difference. click() does this for buttons, Open() for
// the file, and a handler in the constructor for music that ends by itself.
constexpr int kButtonCount = static_cast<int>(kPlayerButtons.size());

// The enum value doubles as the position in kPlayerButtons, so the two must keep the same order;
// keyPressEvent() goes from this index back to a button.
int indexOf(PlayerButton button) {
    return static_cast<int>(button);
}

}  // namespace

MediaPlayer::MediaPlayer(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    installMediaPlayerAccessibility();
    connect(&device_, &MusicDevice::playbackEnded, this, [this] {
        const auto before = states_.all();
        states_.ended();
        showStates(before);
    });
}

void MediaPlayer::Open() {
    const auto before = states_.all();
    try {
        // The device closes its old file before it opens the new one. After a failure nothing is
        // open, so the states must say closed before the exception goes on to the caller.
        device_.open(player::kMusicFile);
    } catch (...) {
        states_.deviceClosed();
        showStates(before);
        throw;
    }
    states_.deviceOpened();
    showStates(before);
}

void MediaPlayer::pressButton(PlayerButton button) {
    if (usable(button)) {
        failureBoundary([this, button] { click(button); })();
    }
}

void MediaPlayer::showStates(std::bitset<kPlayerButtons.size()> before) {
    update();
    announceUsableButtons(this, before);
}

void MediaPlayer::Play() {
    device_.play();
}

QRect MediaPlayer::buttonRect(PlayerButton button) const {
    const int i = indexOf(button);
    // Both edges are computed from the full width, so each button starts where the one before it
    // ends and rounding leaves no gap. At a width of 253 the first button covers 0 to 28, the
    // second starts at 28, and the last runs from 224 to 253.
    const int left = i * width() / kButtonCount;
    const int right = (i + 1) * width() / kButtonCount;
    return QRect(left, 0, right - left, height());
}

std::optional<PlayerButton> MediaPlayer::buttonAt(QPoint point) const {
    for (const PlayerButton button : kPlayerButtons) {
        if (buttonRect(button).contains(point)) {
            return button;
        }
    }
    return std::nullopt;
}

void MediaPlayer::click(PlayerButton button) {
    const auto before = states_.all();
    switch (player::stripButton(button).device) {
        case player::DeviceCommand::Play:
            device_.play();
            break;
        case player::DeviceCommand::Pause:
            device_.pause();
            break;
        case player::DeviceCommand::Stop:
            device_.stop();
            break;
        case player::DeviceCommand::SeekToEnd:
            device_.seekToEnd();
            break;
        case player::DeviceCommand::SeekToStart:
            device_.seekToStart();
            break;
        case player::DeviceCommand::None:
            break;
    }
    states_.clicked(button, device_.mode() == MusicDevice::Mode::Playing);
    showStates(before);
}

void MediaPlayer::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    for (const PlayerButton button : kPlayerButtons) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = buttonRect(button);
        option.state &= ~QStyle::State_HasFocus;
        option.state |= pressed_ == button ? QStyle::State_Sunken : QStyle::State_Raised;
        if (!usable(button)) {
            option.state &= ~QStyle::State_Enabled;
        }
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
        const QRect glyphArea =
            option.rect.translated(pressed_ == button ? QPoint(1, 1) : QPoint());
        drawPlayerGlyph(painter, glyphArea, *player::stripButton(button).glyph, usable(button));
        if (hasFocus() && focused_ == button) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = option.rect.adjusted(3, 3, -3, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void MediaPlayer::mousePressEvent(QMouseEvent* event) {
    const auto button = buttonAt(event->position().toPoint());
    // A press on a grey button leaves pressed_ empty, so the release that follows does nothing.
    if (event->button() == Qt::LeftButton && button && usable(*button)) {
        pressed_ = button;
        update();
    }
}

void MediaPlayer::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) {
        return;
    }
    const PlayerButton pressed = *pressed_;
    // Cleared before click(), so that a command that throws does not leave the button drawn as
    // pressed.
    pressed_.reset();
    update();
    // The release must be over the button that was pressed. Usability is asked again because the
    // music may have ended while the mouse was held down.
    if (buttonAt(event->position().toPoint()) == pressed && usable(pressed)) {
        click(pressed);
    }
}

void MediaPlayer::keyPressEvent(QKeyEvent* event) {
    const int focused = indexOf(focused_);
    switch (event->key()) {
        case Qt::Key_Left:
            focused_ = kPlayerButtons[std::max(focused - 1, 0)];
            update();
            announceFocusedButton(this);
            return;
        case Qt::Key_Right:
            focused_ = kPlayerButtons[std::min(focused + 1, kButtonCount - 1)];
            update();
            announceFocusedButton(this);
            return;
        case Qt::Key_Space:
            // Space works on the buttons enabled at design time, grey or not.
            if (player::stripButton(focused_).takesSpace) {
                failureBoundary([this] {
                    if (!device_.isOpen()) {
                        throw EMCIDeviceError(std::string(music::texts::kNoMciDeviceOpen));
                    }
                    click(focused_);
                })();
            }
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void MediaPlayer::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
    // After Qt's own focus event for the strip, so that the button under the mark is last.
    QMetaObject::invokeMethod(
        this, [this] { announceFocusedButton(this); }, Qt::QueuedConnection);
}

void MediaPlayer::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace tovrin::reader
