#pragma once

#include <QRegion>
#include <cstdint>

namespace QuorvelDarireri {

/// Cuts a top-level window to a shape: the part that takes pointer events (a press beside it reaches the window
/// below) and, where the desktop cannot blend transparent pixels, the part that is drawn at all. Regions are in the
/// window's device pixels. Main thread only.
class WindowShaping
{
public:
    virtual ~WindowShaping() = default;
    /// True when the windowing system can cut windows.
    virtual bool isAvailable() const = 0;
    /// Only `region` of `window` takes pointer events; an empty region lets every event through.
    virtual void setInputShape(std::uint32_t window, const QRegion &region) = 0;
    /// Only `region` of `window` is drawn.
    virtual void setVisibleShape(std::uint32_t window, const QRegion &region) = 0;
};

} // namespace QuorvelDarireri
