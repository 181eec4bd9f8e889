#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// One top-level client window as the window manager stacks it.
struct StackedWindow
{
    std::uint32_t window = 0;
    /// The process the window says owns it; none when it does not say.
    std::optional<std::int32_t> pid;
    /// The stacking layer: 0 for ordinary windows, above 0 for windows kept above them (kept-above, docks),
    /// below 0 for windows kept below.
    int layer = 0;
    /// On the virtual desktop shown now, or on every desktop (also when the window manager does not say).
    bool onCurrentDesktop = true;

    friend bool operator==(const StackedWindow &, const StackedWindow &) = default;
};

/// The on-screen order of the desktop's client windows, front to back, for checks that ask whether another
/// application's window lies in front of one of ours. Main thread only.
class WindowStacking
{
public:
    virtual ~WindowStacking() = default;
    /// True when the windowing system can be asked.
    virtual bool isAvailable() const = 0;
    /// The mapped, not minimised client windows, frontmost first; empty when the window manager cannot be asked.
    virtual std::vector<StackedWindow> frontToBack() const = 0;
};

} // namespace QuorvelDarireri
