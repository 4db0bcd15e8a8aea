// SPDX-License-Identifier: GPL-2.0-or-later
#include "x_display.h"

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QThread>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tovrin::test {
namespace {

// Looks at and steers the windows of an X display through XCB, as an outside client. Queries send
// a request and wait for its reply, which is held in a ReplyPtr because XCB hands out memory to be
// released with free. A missing reply, as when a window has just gone, becomes an empty result or
// a skipped window. Property reads build on atom, which turns names into the server's numbers.
// Requests that await no reply are flushed so that they leave at once.
struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

}  // namespace

// xcb_connect gives back a connection object even when it fails, so success is asked for
// separately. The root window is that of the first screen and is read only on a working
// connection.
XDisplay::XDisplay(const QString& name)
    : connection_(xcb_connect(name.toLocal8Bit().constData(), nullptr)) {
    if (connected()) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
}

XDisplay::~XDisplay() {
    xcb_disconnect(connection_);
}

bool XDisplay::connected() const {
    return xcb_connection_has_error(connection_) == 0;
}

// The 0 in the request makes the server create an unknown atom, so a result of none means the
// request failed.
unsigned XDisplay::atom(const char* name) {
    ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : unsigned{XCB_ATOM_NONE};
}

QString XDisplay::windowName(unsigned window) {
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    // The length limit is in units of four bytes, so 1024 allows 4096 bytes of name. Only a
    // property of type UTF8_STRING yields a value.
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom("_NET_WM_NAME"), utf8, 0, 1024),
        nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) == 0) {
        return {};
    }
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

std::optional<XDisplay::Window> XDisplay::findShown(const QString& prefix) {
    ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree) {
        return std::nullopt;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // Looks at the root's direct children only, so a client window placed inside a window
    // manager's frame is not found. The server lists them from the bottom of the stack up, and the
    // first match is returned.
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t window = children[i];
        ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr));
        // Viewable means mapped along with its ancestors; another window may still cover it.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;
        }
        const QString name = windowName(window);
        if (!name.startsWith(prefix)) {
            continue;
        }
        ReplyPtr<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        if (!geometry) {
            continue;
        }
        return Window{window, name,
                      QRect(geometry->x, geometry->y, geometry->width, geometry->height)};
    }
    return std::nullopt;
}

QSize XDisplay::iconSize(unsigned window) {
    // Asks for two 32-bit values only: an icon starts with its width and height, and the pixels
    // are not fetched. With several icons this is the first one's size.
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0, 2),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 8) {
        return {};
    }
    const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QSize(int(value[0]), int(value[1]));
}

QStringList XDisplay::windowTypes(unsigned window) {
    return atomNames(window, "_NET_WM_WINDOW_TYPE");
}

QStringList XDisplay::atomNames(unsigned window, const char* property) {
    QStringList names;
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom(property), XCB_ATOM_ATOM, 0, 64),
        nullptr));
    if (!reply || reply->format != 32) {
        return names;
    }
    const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes, and an atom takes four: 12 bytes are 3 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        ReplyPtr<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(
            connection_, xcb_get_atom_name(connection_, types[i]), nullptr));
        if (name) {
            names.append(QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                             xcb_get_atom_name_name_length(name.get())));
        }
    }
    return names;
}

// A missing property, or one not made of bytes, gives nullopt; a property that exists but is empty
// gives an empty array. At most 4096 bytes are read.
std::optional<QByteArray> XDisplay::bytes(unsigned window, const char* property) {
    ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, atom(property),
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                               nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8) {
        return std::nullopt;
    }
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// Reads up to 64 values. A missing property, an empty one and one of another format all give an
// empty list.
QList<quint32> XDisplay::values(unsigned window, const char* property) {
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr));
    QList<quint32> result;
    if (!reply || reply->format != 32) {
        return result;
    }
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        result.append(data[i]);
    }
    return result;
}

bool XDisplay::windowManagerTakesWindows(int waitMs) {
    // This property shows that a window manager announced itself, which does not prove it handles
    // windows now. The probe below tests that.
    if (values(root_, "_NET_SUPPORTING_WM_CHECK").isEmpty()) {
        return false;
    }
    const xcb_window_t probe = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, probe, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(connection_, probe);
    xcb_flush(connection_);
    QElapsedTimer timer;
    timer.start();
    bool managed = false;
    while (!managed && timer.elapsed() < waitMs) {
        // A window manager puts WM_STATE on a window it has taken over, so its appearance is the
        // sign waited for. The property is polled every 20 ms; with a wait of 0 the answer is
        // false without a look.
        managed = !values(probe, "WM_STATE").isEmpty();
        if (!managed) {
            QThread::msleep(20);
        }
    }
    // The probe goes whether or not it was taken, so it does not turn up in later searches.
    xcb_destroy_window(connection_, probe);
    xcb_flush(connection_);
    return managed;
}

void XDisplay::requestMaximized(unsigned window, bool maximized) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("_NET_WM_STATE");
    event.data.data32[0] = maximized ? 1 : 0;  // add or remove
    event.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    event.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    event.data.data32[3] = 2;  // asked for by a pager or taskbar, on the user's behalf
    // The message names the window but goes to the root with the substructure masks, which is
    // where a window manager listens. Without one nothing acts on it, and the call does not wait
    // to see.
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

void XDisplay::askToClose(unsigned window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the window itself with an empty mask, which delivers it to the client that created
    // the window. That program decides what to do, so the window may still be open when this
    // returns.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

}  // namespace tovrin::test
