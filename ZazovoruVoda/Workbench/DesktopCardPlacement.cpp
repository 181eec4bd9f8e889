#include "ZazovoruVoda/Workbench/DesktopCardPlacement.h"

#include <algorithm>

namespace ZazovoruVoda::DesktopCardPlacement {
namespace {

/// Area of the overlap of two rectangles; 0 when they do not meet or only touch.
double intersectionArea(const ScreenRect &a, const ScreenRect &b)
{
    const double width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    if (!(width > 0 && height > 0))
        return 0;
    return width * height;
}

/// Squared distance of `point`'s coordinates from `screen`, 0 along an axis where the point lies within the
/// screen's extent.
double squaredDistance(const ScreenRect &screen, double pointX, double pointY)
{
    const double dx = std::max({screen.minX() - pointX, pointX - screen.maxX(), 0.0});
    const double dy = std::max({screen.minY() - pointY, pointY - screen.maxY(), 0.0});
    return dx * dx + dy * dy;
}

} // namespace

ScreenRect clamped(const ScreenRect &proposed, std::span<const ScreenRect> visibleScreens)
{
    if (visibleScreens.empty())
        return proposed;

    const double centreX = proposed.midX();
    const double centreY = proposed.midY();
    const ScreenRect *target = &visibleScreens.front();
    for (const ScreenRect &candidate : visibleScreens.subspan(1)) {
        const double targetArea = intersectionArea(proposed, *target);
        const double candidateArea = intersectionArea(proposed, candidate);
        // A NaN fails both comparisons, so it never moves the card to another screen.
        if (candidateArea > targetArea) {
            target = &candidate;
        } else if (candidateArea == targetArea &&
                   squaredDistance(candidate, centreX, centreY) < squaredDistance(*target, centreX, centreY)) {
            target = &candidate;
        }
    }

    const double width = std::min(proposed.standardWidth(), target->standardWidth());
    const double height = std::min(proposed.standardHeight(), target->standardHeight());
    const double x = std::min(std::max(proposed.minX(), target->minX()), target->maxX() - width);
    const double y = std::min(std::max(proposed.minY(), target->minY()), target->maxY() - height);
    return ScreenRect{x, y, width, height};
}

} // namespace ZazovoruVoda::DesktopCardPlacement
