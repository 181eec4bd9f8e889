#pragma once

#include "QuorvelDarireri/Platform/DesktopWindowFacts.h"

namespace QuorvelDarireri {

/// The session's window facts from the toolkit: the application state and the tray's presence as Qt reports them,
/// and the compositing manager as the window manager reported it when the services were made (the one answer the
/// glass of every window follows for the program's life).
class QtDesktopWindowFacts final : public DesktopWindowFacts
{
public:
    explicit QtDesktopWindowFacts(bool compositesWindows) : m_compositesWindows(compositesWindows) {}

    bool compositesWindows() const override { return m_compositesWindows; }
    bool isApplicationActive() const override;
    bool hasStatusArea() const override;

private:
    bool m_compositesWindows;
};

} // namespace QuorvelDarireri
