// SPDX-License-Identifier: GPL-2.0-or-later
// A private X display and what a user does on it: the windows shown, keys, clicks and typing
// through xdotool, pictures of windows through ImageMagick's import.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "private_x_server.h"

namespace tovrin::test {
class XDisplay;
}

namespace tovrin::e2e {

// A mapped top-level window with its name (UTF-8 on X, read as Unicode) and place on the screen.
struct ShownWindow {
    QString id;
    QString name;
    QRect geometry;
};

class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Whether Xvfb, xdotool and import are installed.
    static QString missingTool();
    // Starts the display, and on it Openbox when asked for a window manager; false when either
    // does not come up.
    enum class WindowManager { None, Openbox };
    bool start(WindowManager manager = WindowManager::None);
    const QString& display() const { return server_.display(); }

    // The mapped top-level windows that have a name, popup menus included, bottom first.
    QList<ShownWindow> shownWindows();
    // The name and place of a window, shown or not; nothing for a window without a name.
    std::optional<ShownWindow> describe(const QString& id);
    // Polls until a shown window satisfies `accept`; nothing after the timeout.
    std::optional<ShownWindow> waitForWindow(const std::function<bool(const ShownWindow&)>& accept);
    // Polls until the window is no longer shown.
    bool waitUntilGone(const QString& id);
    // Polls until the window has the keyboard focus, then presses the keys ("Return", "alt",
    // "ctrl+a" ...) one after another.
    bool keys(const QString& id, const QStringList& keys);
    // Gives the window the keyboard focus. A window manager does this when a modal box closes;
    // the display has none, and Qt gives the focus only to a window it shows.
    bool giveFocus(const QString& id);
    // Types text into the window once it has the focus.
    bool type(const QString& id, const QString& text);
    // A click of the left button at a point of the screen.
    bool click(QPoint point);
    // What the window shows once painted and, with `accept`, once it is accepted; the last
    // picture taken after the timeout, a null image when none could be taken.
    QImage capture(const QString& id, const std::function<bool(const QImage&)>& accept = {});
    // What the window asks to close: its frame's close button.
    void askToClose(const QString& id);
    // The window's types as the desktop sees them (_NET_WM_WINDOW_TYPE_SPLASH …).
    QStringList windowTypes(const QString& id);

private:
    bool waitForFocus(const QString& id);
    QImage captureOnce(const QString& id);
    std::optional<QString> xdotool(const QStringList& arguments);

    test::PrivateXServer server_;
    std::unique_ptr<test::XDisplay> x_;
    QProcess windowManager_;
    // How deep below the root the programs' own windows are: a window manager frames them.
    int windowDepth_ = 1;
};

// Generous, as the machine is shared with parallel builds.
inline constexpr int kWaitMs = 20000;

}  // namespace tovrin::e2e
