#pragma once

#include "QuorvelDarireri/Platform/ApplicationWindowClosing.h"

#include <string>

namespace QuorvelDarireri {

/// Closes windows through the window manager: `_NET_CLOSE_WINDOW` to the root for every window of
/// `_NET_CLIENT_LIST` whose `_NET_WM_PID` is the process. Connects to the display for each request, so a
/// display that comes and goes costs nothing between requests.
class XcbApplicationWindowCloser final : public ApplicationWindowClosing
{
public:
    /// Empty: the display named by DISPLAY.
    explicit XcbApplicationWindowCloser(std::string displayName = {});

    int closeWindows(std::int32_t pid) override;

private:
    std::string m_displayName;
};

} // namespace QuorvelDarireri
