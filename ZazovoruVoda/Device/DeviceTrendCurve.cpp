#include "ZazovoruVoda/Device/DeviceTrendCurve.h"

#include <algorithm>
#include <cmath>

namespace ZazovoruVoda::DeviceTrendCurve {
namespace {

/// Raised to `low`, then lowered to `high`.
double clamped(double value, double low, double high)
{
    return std::min(std::max(value, low), high);
}

} // namespace

std::vector<Segment> segments(std::span<const DevicePoint> points)
{
    const std::size_t count = points.size();
    if (count < 2)
        return {};
    for (const DevicePoint &point : points)
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return {};

    std::vector<double> widths(count - 1);
    std::vector<double> slopes(count - 1);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        widths[i] = points[i + 1].x - points[i].x;
        if (!(widths[i] > 0))
            return {};
        slopes[i] = (points[i + 1].y - points[i].y) / widths[i];
    }

    std::vector<double> tangents(count, 0.0);
    tangents.front() = slopes.front();
    tangents.back() = slopes.back();
    for (std::size_t k = 1; k + 1 < count; ++k) {
        const double before = slopes[k - 1];
        const double after = slopes[k];
        // At a local extremum or on a flat stretch the tangent stays 0, so the curve cannot bulge past a sample.
        if (before * after > 0) {
            const double h0 = widths[k - 1];
            const double h1 = widths[k];
            tangents[k] = 3 * (h0 + h1) / ((h0 + 2 * h1) / before + (2 * h0 + h1) / after);
        }
    }

    std::vector<Segment> result;
    result.reserve(count - 1);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const DevicePoint &start = points[i];
        const DevicePoint &end = points[i + 1];
        const double third = widths[i] / 3;
        const double low = std::min(start.y, end.y);
        const double high = std::max(start.y, end.y);
        const DevicePoint control1{start.x + third, clamped(start.y + tangents[i] * third, low, high)};
        const DevicePoint control2{end.x - third, clamped(end.y - tangents[i + 1] * third, low, high)};
        result.push_back({start, control1, control2, end});
    }
    return result;
}

} // namespace ZazovoruVoda::DeviceTrendCurve
