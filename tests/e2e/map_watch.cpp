// SPDX-License-Identifier: GPL-2.0-or-later
#include "map_watch.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tovrin::e2e {
namespace {

// Records the windows mapped on a display, in the order in which the X server reports them. The
// constructor connects, asks for notices about the root's children and starts a thread; that
// thread describes each newly mapped window and appends it to mapped_, which mutex_ guards against
// the callers that copy it. The destructor raises stopping_ and joins the thread before it
// disconnects, as the thread uses the connection until it ends. Replies and events from xcb are
// allocated with malloc, hence the deleter that calls free.
struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

// Makes a round trip to the server; a failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

MapWatch::MapWatch(const QString& display)
    : connection_(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {
    // xcb_connect never returns null: a failed connection is an object in an error state, which
    // the destructor still has to disconnect. No thread is started then, which is why the
    // destructor asks joinable().
    if (!watching()) {
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t cookie =
        xcb_change_window_attributes_checked(connection_, root, XCB_CW_EVENT_MASK, &mask);
    // Waits for the server's answer, so the request has been handled before the constructor
    // returns.
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
        std::free(error);
    }
    watcher_ = std::thread([this] { watch(); });
}

MapWatch::~MapWatch() {
    stopping_ = true;
    if (watcher_.joinable()) {
        watcher_.join();
    }
    xcb_disconnect(connection_);
}

bool MapWatch::watching() const {
    return xcb_connection_has_error(connection_) == 0;
}

void MapWatch::watch() {
    while (!stopping_) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (event == nullptr) {
            if (xcb_connection_has_error(connection_) != 0) {
                return;
            }
            // Polling with a short pause, rather than blocking for an event, lets the loop notice
            // stopping_ on a quiet display.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        // The top bit only marks events sent by another client, so it is masked off before the
        // type is compared.
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            // Describing the window takes several round trips, so it is done before the lock is
            // taken and readers do not wait for the server.
            Mapped window = describe(map->window);
            const QMutexLocker lock(&mutex_);
            mapped_.append(window);
        }
        std::free(event);
    }
}

// The window may be gone already; its replies are then null, and the entry keeps its id with an
// empty place and no types.
MapWatch::Mapped MapWatch::describe(unsigned window) {
    Mapped mapped{QString::number(window), {}, {}};
    ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (geometry) {
        mapped.geometry = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
    }
    ReplyPtr<xcb_get_property_reply_t> types(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, atom(connection_, "_NET_WM_WINDOW_TYPE"),
                         XCB_ATOM_ATOM, 0, 16),
        nullptr));
    if (types && types->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(types.get()));
        // The length is in bytes and an atom takes four: 8 bytes are two types. The request above
        // asks for at most 16.
        for (int i = 0; i < xcb_get_property_value_length(types.get()) / 4; ++i) {
            ReplyPtr<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(
                connection_, xcb_get_atom_name(connection_, atoms[i]), nullptr));
            if (name) {
                // xcb's names do not end in a null character, so the length has to be passed.
                mapped.types.append(QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                                        xcb_get_atom_name_name_length(name.get())));
            }
        }
    }
    return mapped;
}

QList<MapWatch::Mapped> MapWatch::mappedWindows() {
    const QMutexLocker lock(&mutex_);
    return mapped_;
}

// A window that is hidden and mapped again is listed once for each time.
QList<QString> MapWatch::mapped() {
    QList<QString> ids;
    for (const Mapped& window : mappedWindows()) {
        ids.append(window.id);
    }
    return ids;
}

}  // namespace tovrin::e2e
