// A test's own connection to an X display: finding top-level windows by name and closing them
// as a window manager's close button does.
#pragma once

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
    // Asks the window to close: WM_DELETE_WINDOW, what the close button of its frame sends.
    void askToClose(unsigned window);

private:
    unsigned atom(const char* name);
    QString windowName(unsigned window);

    xcb_connection_t* connection_;
    unsigned root_ = 0;
};

}  // namespace tovrin::test
