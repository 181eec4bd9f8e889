#pragma once

#include "QuorvelDarireri/Platform/DesktopScreens.h"
#include "QuorvelDarireri/Platform/ScreenCoordinates.h"

#include "ZazovoruVoda/Workbench/ScreenRect.h"

#include <cmath>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// A desktop whose screens the test sets, the first the main one; its signals are emitted by the test, as the
/// display would. A screen given by its rectangle alone has the whole of it free.
class FakeDesktopScreens final : public DesktopScreens
{
public:
    FakeDesktopScreens() = default;
    explicit FakeDesktopScreens(std::vector<DesktopScreen> screens) : attached(std::move(screens)) {}
    explicit FakeDesktopScreens(const std::vector<QRect> &geometries) { setGeometries(geometries); }

    std::vector<DesktopScreen> screens() const override { return attached; }

    /// Screens whose free area is the whole screen.
    void setGeometries(const std::vector<QRect> &geometries)
    {
        attached.clear();
        for (const QRect &geometry : geometries)
            attached.push_back({geometry, geometry});
    }

    /// Screens given as the program stores them, y up from the bottom left of the first (the main one, which so
    /// stands at the origin), their whole area free.
    void setStoredFrames(const std::vector<ZazovoruVoda::ScreenRect> &frames)
    {
        attached.clear();
        if (frames.empty())
            return;
        const QRect main(0, 0, int(std::lround(frames.front().standardWidth())),
                         int(std::lround(frames.front().standardHeight())));
        for (const ZazovoruVoda::ScreenRect &frame : frames) {
            const QRect geometry = ScreenCoordinates::fromStored(frame, main);
            attached.push_back({geometry, geometry});
        }
    }

    std::vector<DesktopScreen> attached;
};

} // namespace QuorvelDarireri
