#pragma once

#include <cstdint>

namespace QuorvelDarireri {

/// Asks the windows of one process to close, as the window manager's close button would; the application may
/// still ask to save first.
class ApplicationWindowClosing
{
public:
    virtual ~ApplicationWindowClosing() = default;
    /// Sends a close request to every top-level window that names `pid` as its owner; returns how many were asked.
    /// 0 when the process shows none or there is no display.
    virtual int closeWindows(std::int32_t pid) = 0;
};

} // namespace QuorvelDarireri
