#include "ZazovoruVoda/Workbench/WorkbenchTopEntryGate.h"

#include <algorithm>
#include <cmath>

namespace ZazovoruVoda {

bool WorkbenchTopEntryGate::update(bool inRegion, bool buttonsUp, double now)
{
    if (!std::isfinite(now)) {
        reset();
        return false;
    }
    if (!inRegion) {
        armed = true;
        enteredAt.reset();
        return false;
    }
    if (!buttonsUp) {
        reset();
        return false;
    }
    if (!armed)
        return false;
    // A clock that went back restarts the dwell rather than firing early or never.
    if (!enteredAt || now < *enteredAt) {
        enteredAt = now;
        return false;
    }
    if (now - *enteredAt >= dwell) {
        reset();
        return true;
    }
    return false;
}

void WorkbenchTopEntryGate::reset()
{
    armed = false;
    enteredAt.reset();
}

ScreenRect WorkbenchTopEntryGate::entryRegion(const ScreenRect &screenFrame, double notchWidth, bool hasNotch,
                                              double topInset)
{
    const double inset = std::isfinite(topInset) ? std::clamp(topInset, 0.0, 80.0) : 0.0;
    const double base = hasNotch && std::isfinite(notchWidth) && notchWidth > 0 ? notchWidth + 20 : 200;
    const double width = std::min(std::max(std::min(base, 300.0), 180.0), screenFrame.standardWidth());
    const double height = inset + 8;
    return ScreenRect{screenFrame.midX() - width / 2, screenFrame.maxY() - height, width, height};
}

bool WorkbenchTopEntryGate::contains(const ScreenPoint &point, const ScreenRect &rect)
{
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    // Comparisons with a not-a-number edge are false, so such a rectangle holds no point.
    return rect.minX() <= point.x && point.x <= rect.maxX() && rect.minY() <= point.y && point.y <= rect.maxY();
}

} // namespace ZazovoruVoda
