#include "ZazovoruVoda/Device/DeviceResizeEdge.h"

#include <algorithm>

namespace ZazovoruVoda {
namespace {

bool mentions(DeviceResizeEdge edge, char direction)
{
    return rawValue(edge).find(direction) != std::string_view::npos;
}

/// Raised to the minimum, then lowered to the maximum, so the maximum wins when it is the smaller.
double bounded(double value, double minimum, double maximum)
{
    return std::min(std::max(value, minimum), maximum);
}

} // namespace

bool horizontal(DeviceResizeEdge edge)
{
    return mentions(edge, 'e') || mentions(edge, 'w');
}

bool vertical(DeviceResizeEdge edge)
{
    return mentions(edge, 'n') || mentions(edge, 's');
}

DeviceRect preview(DeviceResizeEdge edge, const DeviceRect &origin, const DeviceSize &delta, const DeviceSize &minimum,
                   const DeviceSize &maximum)
{
    const bool west = mentions(edge, 'w');
    const bool north = mentions(edge, 'n');
    double width = origin.width;
    if (horizontal(edge))
        width = bounded(west ? origin.width - delta.width : origin.width + delta.width, minimum.width, maximum.width);
    double height = origin.height;
    if (vertical(edge))
        height = bounded(north ? origin.height - delta.height : origin.height + delta.height, minimum.height,
                         maximum.height);
    const double x = west ? origin.maxX() - width : origin.x;
    const double y = north ? origin.maxY() - height : origin.y;
    return {x, y, width, height};
}

} // namespace ZazovoruVoda
