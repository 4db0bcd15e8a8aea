// SPDX-License-Identifier: GPL-2.0-or-later
#include "media_player_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <array>

#include "media_player.h"
#include "window_texts.h"

namespace tovrin::reader {
namespace {

// Describes the strip to assistive technology as a parent interface with one child per button. The
// parent creates a child when it is first asked for and keeps its id; the children hold no state
// and read usability, focus and position from the player at each query. The announce functions
// work in the other direction: they find a button's interface through the parent and send an event
// on it, or do nothing while accessibility is inactive.
constexpr int kButtonCount = static_cast<int>(kPlayerButtons.size());

// One button of the strip, which has no widget of its own.
class PlayerButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PlayerButtonAccessible(MediaPlayer* player, PlayerButton button)
        : player_(player), button_(button) {}

    // The pointer becomes null when the player is destroyed. The other methods use it unchecked,
    // so an interface that is no longer valid must not be queried further.
    bool isValid() const override { return !player_.isNull(); }
    // The button has no QObject to be found by, which is why the parent registers it and looks it
    // up by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return player_->window()->windowHandle(); }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(player_.data());
    }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name
                   ? QString::fromUtf8(player::stripButton(button_).accessibleName)
                   : QString();
    }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
    QRect rect() const override {
        const QRect local = player_->buttonRect(button_);
        return QRect(player_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        state.disabled = !player_->usable(button_);
        state.focused = player_->hasFocus() && player_->focusedButton() == button_;
        state.invisible = !player_->isVisible();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The action interface is the second base class, so its address differs from that of the
        // object. The cast must come before the conversion to void*, or the caller would get a
        // pointer to the wrong base.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            // pressButton() ignores a grey button, so an action cannot do more than a mouse click.
            player_->pressButton(button_);
        }
    }
    QStringList keyBindingsForAction(const QString& /*name*/) const override { return {}; }

private:
    QPointer<MediaPlayer> player_;
    PlayerButton button_;
};

class MediaPlayerAccessible : public QAccessibleWidget {
public:
    explicit MediaPlayerAccessible(MediaPlayer* player)
        : QAccessibleWidget(player, QAccessible::ToolBar, QString::fromUtf8(player::kPlayerName)) {}
    ~MediaPlayerAccessible() override {
        // Qt keeps a registered interface until it is deleted by id. An id of 0 marks a button
        // that was never asked for.
        for (const QAccessible::Id id : ids_) {
            if (id != 0) {
                QAccessible::deleteAccessibleInterface(id);
            }
        }
    }

    int childCount() const override { return kButtonCount; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= kButtonCount) {
            return nullptr;
        }
        // The first query creates and registers the interface; later ones return the same object.
        // The ids are mutable because this happens in a const method.
        QAccessible::Id& id = ids_[static_cast<std::size_t>(index)];
        if (id == 0) {
            id = QAccessible::registerAccessibleInterface(new PlayerButtonAccessible(
                player(), kPlayerButtons[static_cast<std::size_t>(index)]));
        }
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int index = 0; index < kButtonCount; ++index) {
            // Buttons without an id are skipped, since calling child() on them would create
            // interfaces merely to compare them.
            if (ids_[static_cast<std::size_t>(index)] != 0 && this->child(index) == child) {
                return index;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = player()->mapFromGlobal(QPoint(x, y));
        for (int index = 0; index < kButtonCount; ++index) {
            if (player()
                    ->buttonRect(kPlayerButtons[static_cast<std::size_t>(index)])
                    .contains(local)) {
                return child(index);
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        // The enum value is used as the child index, which relies on kPlayerButtons being in enum
        // order.
        return player()->hasFocus() ? child(static_cast<int>(player()->focusedButton())) : nullptr;
    }

private:
    // The cast holds because the constructor accepts only a MediaPlayer.
    MediaPlayer* player() const { return static_cast<MediaPlayer*>(widget()); }

    mutable std::array<QAccessible::Id, kPlayerButtons.size()> ids_{};
};

QAccessibleInterface* mediaPlayerFactory(const QString& /*className*/, QObject* object) {
    // Qt offers the factory other objects too; a null result leaves them to other factories.
    if (auto* player = qobject_cast<MediaPlayer*>(object)) {
        return new MediaPlayerAccessible(player);
    }
    return nullptr;
}

QAccessibleInterface* buttonInterface(MediaPlayer* player, PlayerButton button) {
    // The first query for a player makes its interface through mediaPlayerFactory().
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(player);
    return strip != nullptr ? strip->child(static_cast<int>(button)) : nullptr;
}

}  // namespace

void installMediaPlayerAccessibility() {
    // Each time: Qt forgets its factories with the application object, and installs one once.
    QAccessible::installFactory(mediaPlayerFactory);
}

void announceFocusedButton(MediaPlayer* player) {
    // focusInEvent() queues its announcement, so the focus may have moved on by the time this
    // runs. A focus event sent then would point the screen reader at the wrong place.
    if (!QAccessible::isActive() || !player->hasFocus()) {
        return;
    }
    if (QAccessibleInterface* button = buttonInterface(player, player->focusedButton())) {
        QAccessibleEvent event(button, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void announceUsableButtons(MediaPlayer* player, std::bitset<kPlayerButtons.size()> before) {
    if (!QAccessible::isActive()) {
        return;
    }
    for (std::size_t index = 0; index < kPlayerButtons.size(); ++index) {
        // `before` is indexed in the order of kPlayerButtons. Equal values mean that this button
        // did not change.
        if (before[index] == player->usable(kPlayerButtons[index])) {
            continue;
        }
        if (QAccessibleInterface* button = buttonInterface(player, kPlayerButtons[index])) {
            QAccessible::State changed;
            // This marks which flag changed, not its new value: it is set both for a button that
            // became grey and for one that became usable. The new value comes from the button's
            // state().
            changed.disabled = true;
            QAccessibleStateChangeEvent event(button, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

}  // namespace tovrin::reader
