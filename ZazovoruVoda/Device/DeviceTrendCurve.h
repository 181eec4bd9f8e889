#pragma once

#include "ZazovoruVoda/Device/DeviceRect.h"

#include <span>
#include <vector>

namespace ZazovoruVoda {

/// Smooth lines for the small history charts: cubic Bezier segments through every sample that never overshoot
/// between two samples and keep monotone stretches monotone (monotone cubic Hermite interpolation with the
/// Fritsch–Butland tangents).
namespace DeviceTrendCurve {

struct Segment
{
    DevicePoint start;
    DevicePoint control1;
    DevicePoint control2;
    DevicePoint end;

    friend bool operator==(const Segment &, const Segment &) = default;
};

/// One segment per pair of neighbouring points, in order. Empty for fewer than two points, for any coordinate that
/// is not finite, and unless x strictly increases.
std::vector<Segment> segments(std::span<const DevicePoint> points);

} // namespace DeviceTrendCurve
} // namespace ZazovoruVoda
