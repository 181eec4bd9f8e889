#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace QuorvelDarireri {

std::optional<XcbDisplayConnection> connectXcbDisplay(const std::string &displayName)
{
    if (displayName.empty()) {
        // Without a name xcb would try ":0" on its own; a session without DISPLAY has no X display to use.
        const char *display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            return std::nullopt;
    }
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    return XcbDisplayConnection{connection, screens.data->root, screenNumber};
}

void sendToWindowManager(xcb_connection_t *connection, std::uint32_t root, std::uint32_t window, std::uint32_t type,
                         const std::uint32_t (&data)[5])
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    for (std::size_t i = 0; i < 5; ++i)
        message.data.data32[i] = data[i];
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
}

} // namespace QuorvelDarireri
