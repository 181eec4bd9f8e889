#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace QuorvelDarireri {

/// A connection of one's own to an X display and the root window of its default screen.
struct XcbDisplayConnection
{
    xcb_connection_t *connection = nullptr;
    std::uint32_t root = 0;
    /// The default screen's number (the "N" of a compositing manager's `_NET_WM_CM_SN` selection).
    int screenNumber = 0;
};

/// Connects to `displayName`, or to DISPLAY when the name is empty. None when neither names a display, the server
/// cannot be reached or it has no such screen; the caller owns (and disconnects) what it gets.
std::optional<XcbDisplayConnection> connectXcbDisplay(const std::string &displayName);

/// Sends the window manager the client message `type` about `window`, with `data`, through `root`: the way every
/// request of a client to its window manager goes. It is sent, not flushed.
void sendToWindowManager(xcb_connection_t *connection, std::uint32_t root, std::uint32_t window, std::uint32_t type,
                         const std::uint32_t (&data)[5]);

} // namespace QuorvelDarireri
