#pragma once

namespace QuorvelDarireri {

/// What the desktop session tells of the program's windows: whether a compositing manager runs, whether one of the
/// program's windows is active, and whether the desktop shows status items. The root makes the one reading this
/// session; tests hand one answering fixed facts.
class DesktopWindowFacts
{
public:
    virtual ~DesktopWindowFacts() = default;

    /// Whether a compositing manager runs: only then do windows fade and round their corners, and glass shows what
    /// lies behind it.
    virtual bool compositesWindows() const = 0;
    /// Whether a window of the program is the active one.
    virtual bool isApplicationActive() const = 0;
    /// Whether the desktop shows status items (a tray), so that the status item can be named as the way back.
    virtual bool hasStatusArea() const = 0;
};

} // namespace QuorvelDarireri
