#pragma once

namespace ZazovoruVoda {

/// A point in a view's drawing space, in points.
struct DevicePoint
{
    double x = 0;
    double y = 0;

    friend bool operator==(const DevicePoint &, const DevicePoint &) = default;
};

/// A width and a height in points (also a pointer movement: width horizontal, height vertical).
struct DeviceSize
{
    double width = 0;
    double height = 0;

    friend bool operator==(const DeviceSize &, const DeviceSize &) = default;
};

/// A rectangle in a view's drawing space, in points, with x growing to the right and y growing downward from the
/// top of the dashboard; (x, y) is the top-left corner. Unlike `ScreenRect` (global screen space, y up) it never
/// leaves its view. The edge accessors read a negative width or height as extending the other way.
struct DeviceRect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return width < 0 ? x + width : x; }
    double maxX() const { return width < 0 ? x : x + width; }
    double minY() const { return height < 0 ? y + height : y; }
    double maxY() const { return height < 0 ? y : y + height; }
    DeviceSize size() const { return {width, height}; }

    friend bool operator==(const DeviceRect &, const DeviceRect &) = default;
};

} // namespace ZazovoruVoda
