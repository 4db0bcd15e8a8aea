// The order in which top-level windows are mapped on a display, read from the X server's own
// notices: a window shown only for an instant is seen all the same, however busy the machine.
#pragma once

#include <QList>
#include <QString>

struct xcb_connection_t;

namespace tovrin::e2e {

class MapWatch {
public:
    // Starts watching; windows mapped before this are not seen.
    explicit MapWatch(const QString& display);
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool watching() const;
    // The ids of the windows mapped so far, first mapped first, as xdotool writes them.
    QList<QString> mapped();

private:
    xcb_connection_t* connection_;
    QList<QString> mapped_;
};

}  // namespace tovrin::e2e
