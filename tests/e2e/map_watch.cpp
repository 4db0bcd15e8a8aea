#include "map_watch.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace tovrin::e2e {

MapWatch::MapWatch(const QString& display)
    : connection_(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {
    if (!watching()) {
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t cookie =
        xcb_change_window_attributes_checked(connection_, root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
        std::free(error);
    }
}

MapWatch::~MapWatch() {
    xcb_disconnect(connection_);
}

bool MapWatch::watching() const {
    return xcb_connection_has_error(connection_) == 0;
}

QList<QString> MapWatch::mapped() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            mapped_.append(QString::number(map->window));
        }
        std::free(event);
    }
    return mapped_;
}

}  // namespace tovrin::e2e
