#pragma once

#include <cmath>

namespace ZazovoruVoda {

/// A rectangle in global screen coordinates, in points, with the origin at the bottom left of the main screen and
/// y pointing up; (x, y) is the lower-left corner. Only the platform layer converts to and from the toolkit's
/// top-left coordinates. The edge accessors read a negative width or height as extending the other way.
struct ScreenRect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return width < 0 ? x + width : x; }
    double maxX() const { return width < 0 ? x : x + width; }
    double midX() const { return x + width / 2; }
    double minY() const { return height < 0 ? y + height : y; }
    double maxY() const { return height < 0 ? y : y + height; }
    double midY() const { return y + height / 2; }
    double standardWidth() const { return std::fabs(width); }
    double standardHeight() const { return std::fabs(height); }

    friend bool operator==(const ScreenRect &, const ScreenRect &) = default;
};

} // namespace ZazovoruVoda
