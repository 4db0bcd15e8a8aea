// SPDX-License-Identifier: GPL-2.0-or-later
// The order in which top-level windows are mapped on a display, read from the X server's own
// notices, with each window's place and types noted the moment it is mapped: a window shown
// only for an instant, and gone by the time the test looks, is seen all the same.
#pragma once

#include <QList>
#include <QMutex>
#include <QRect>
#include <QString>
#include <QStringList>
#include <atomic>
#include <thread>

struct xcb_connection_t;

namespace tovrin::e2e {

class MapWatch {
public:
    struct Mapped {
        QString id;  // as xdotool writes it
        QRect geometry;
        QStringList types;  // _NET_WM_WINDOW_TYPE names, as the desktop reads them
    };

    // Starts watching; windows mapped before this are not seen.
    explicit MapWatch(const QString& display);
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool watching() const;
    // The ids of the windows mapped so far, first mapped first.
    QList<QString> mapped();
    // The same windows, each as it was when mapped.
    QList<Mapped> mappedWindows();

private:
    void watch();
    Mapped describe(unsigned window);

    xcb_connection_t* connection_;
    std::atomic<bool> stopping_{false};
    QMutex mutex_;
    QList<Mapped> mapped_;
    std::thread watcher_;
};

}  // namespace tovrin::e2e
