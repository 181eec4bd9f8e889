#include "QuorvelDarireri/Platform/Linux/XcbApplicationWindowCloser.h"

#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace QuorvelDarireri {

namespace {

struct CloserFreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template <class T> using CloserReply = std::unique_ptr<T, CloserFreeDeleter>;

struct CloserConnectionDeleter
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

xcb_atom_t closerInternAtom(xcb_connection_t *connection, const char *name)
{
    CloserReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

/// A pager-style request (source 2): the window manager acts on it as on the user's own click.
constexpr std::uint32_t kCloserSourceIndicationPager = 2;

} // namespace

XcbApplicationWindowCloser::XcbApplicationWindowCloser(std::string displayName) : m_displayName(std::move(displayName))
{
}

int XcbApplicationWindowCloser::closeWindows(std::int32_t pid)
{
    if (pid <= 0)
        return 0;
    const std::optional<XcbDisplayConnection> display = connectXcbDisplay(m_displayName);
    if (!display)
        return 0;
    const std::unique_ptr<xcb_connection_t, CloserConnectionDeleter> owned(display->connection);
    xcb_connection_t *connection = display->connection;
    const xcb_atom_t clientList = closerInternAtom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t wmPid = closerInternAtom(connection, "_NET_WM_PID");
    const xcb_atom_t closeWindow = closerInternAtom(connection, "_NET_CLOSE_WINDOW");
    if (clientList == XCB_ATOM_NONE || wmPid == XCB_ATOM_NONE || closeWindow == XCB_ATOM_NONE)
        return 0;

    CloserReply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, display->root, clientList, XCB_ATOM_WINDOW, 0, 1u << 16), nullptr));
    if (!list || list->format != 32)
        return 0;
    const int count = xcb_get_property_value_length(list.get()) / 4;
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(list.get()));
    std::vector<xcb_window_t> ownedWindows;
    for (int i = 0; i < count; ++i) {
        CloserReply<xcb_get_property_reply_t> owner(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, windows[i], wmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!owner || owner->format != 32 || xcb_get_property_value_length(owner.get()) < 4)
            continue;
        std::uint32_t windowPid = 0;
        std::memcpy(&windowPid, xcb_get_property_value(owner.get()), sizeof windowPid);
        if (windowPid == static_cast<std::uint32_t>(pid))
            ownedWindows.push_back(windows[i]);
    }
    for (const xcb_window_t window : ownedWindows) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = closeWindow;
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = kCloserSourceIndicationPager;
        xcb_send_event(connection, 0, display->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    }
    xcb_flush(connection);
    // A round trip makes sure the server has taken the messages before the connection closes.
    CloserReply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return static_cast<int>(ownedWindows.size());
}

} // namespace QuorvelDarireri
