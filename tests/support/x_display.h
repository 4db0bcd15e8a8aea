// SPDX-License-Identifier: GPL-2.0-or-later
// A test's own connection to an X display: finding top-level windows by name and closing them
// as a window manager's close button does.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

struct xcb_connection_t;

namespace tovrin::test {

class XDisplay {
public:
    explicit XDisplay(const QString& name);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool connected() const;

    struct Window {
        unsigned id;
        QString name;
        QRect geometry;  // on the screen
    };
    // The first mapped top-level window whose name starts with `prefix`.
    std::optional<Window> findShown(const QString& prefix);
    // The size of the first picture in the window's _NET_WM_ICON, the icon the window manager
    // shows; an empty size when it has none.
    QSize iconSize(unsigned window);
    // The names of the window's _NET_WM_WINDOW_TYPE atoms ("_NET_WM_WINDOW_TYPE_SPLASH" …),
    // by which taskbars and window switchers choose what to list.
    QStringList windowTypes(unsigned window);
    // The names in an atom-list property ("_NET_WM_ALLOWED_ACTIONS" …); empty when it is unset.
    QStringList atomNames(unsigned window, const char* property);
    // The bytes of an 8-bit property ("_NET_WM_NAME", "WM_NAME"); nothing when it is unset.
    std::optional<QByteArray> bytes(unsigned window, const char* property);
    // The values of a 32-bit property ("_MOTIF_WM_HINTS"); empty when it is unset.
    QList<quint32> values(unsigned window, const char* property);
    // Whether a window manager takes new windows now: a probe window mapped for the purpose is
    // managed (given WM_STATE) within `waitMs`. A manager that has announced itself on the root
    // window may still be starting, and a window mapped then can be left unmanaged for good.
    bool windowManagerTakesWindows(int waitMs = 500);
    // Asks the window manager to add or remove both maximized states, as a taskbar or the
    // maximize box does.
    void requestMaximized(unsigned window, bool maximized);
    // Asks the window to close: WM_DELETE_WINDOW, what the close button of its frame sends.
    void askToClose(unsigned window);

private:
    unsigned atom(const char* name);
    QString windowName(unsigned window);

    xcb_connection_t* connection_;
    unsigned root_ = 0;
};

}  // namespace tovrin::test
