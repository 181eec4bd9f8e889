#pragma once

#include <QRegion>
#include <cstdint>

namespace QuorvelDarireri {

/// Asks the desktop's compositor to blur what lies behind parts of a see-through top-level window, so that a frosted
/// surface shows the desktop softened rather than sharp. A compositor without that offer ignores the request and the
/// surface keeps its flat frost. Regions are in the window's device pixels. Main thread only.
class WindowBlurring
{
public:
    virtual ~WindowBlurring() = default;
    /// True when the windowing system can carry the request.
    virtual bool isAvailable() const = 0;
    /// Blur behind `region` of `window`; an empty region asks for the whole window.
    virtual void blurBehind(std::uint32_t window, const QRegion &region) = 0;
    /// No blur behind any part of `window`.
    virtual void stopBlurBehind(std::uint32_t window) = 0;
};

} // namespace QuorvelDarireri
