/*
 * Turns a device history into the runs of points the trend widget draws, and finds the sample
 * under the pointer. Drawing and lookup share the same reference time, window test and validity
 * test, so a readout can only come from a sample that counted for the curve. No state is kept
 * between calls. The history has to run oldest to newest, because its last element is taken as the
 * newest.
 */
#include "QuorvelDarireri/HomePage/WorkbenchHomeNetworkCurve.h"

#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceHistoryPoint;

Date homeCurveReference(const std::vector<DeviceHistoryPoint> &points, Date now)
{
    if (points.empty())
        return now;
    return std::max(now, points.back().date);
}

// Both ends are inclusive: a sample aged exactly 60 seconds still maps to x = 0, and one dated
// after the reference is dropped.
bool homeCurveVisible(const DeviceHistoryPoint &point, Date reference)
{
    const double age = reference.secondsSinceReferenceDate - point.date.secondsSinceReferenceDate;
    return age >= 0 && age <= WorkbenchHomeNetworkCurve::windowSeconds;
}

} // namespace

bool WorkbenchHomeNetworkCurve::isValid(const DeviceHistoryPoint &point)
{
    const auto &down = point.allDownloadBytesPerSecond;
    const auto &up = point.allUploadBytesPerSecond;
    // Two finite rates can still add up to infinity, which would spoil the peak and the ceiling,
    // so the sum is tested too.
    return down && up && std::isfinite(*down) && std::isfinite(*up) && *down >= 0 && *up >= 0 &&
           std::isfinite(*down + *up);
}

double WorkbenchHomeNetworkCurve::total(const DeviceHistoryPoint &point)
{
    return point.allDownloadBytesPerSecond.value_or(0) + point.allUploadBytesPerSecond.value_or(0);
}

WorkbenchHomeNetworkCurve WorkbenchHomeNetworkCurve::make(const std::vector<DeviceHistoryPoint> &points, Date now,
                                                          double width, double height)
{
    WorkbenchHomeNetworkCurve curve;
    curve.reference = homeCurveReference(points, now);
    // The scale needs the peak of the whole window, so this pass must finish before any point is
    // mapped.
    double peak = 0;
    for (const DeviceHistoryPoint &point : points) {
        if (!homeCurveVisible(point, curve.reference) || !isValid(point))
            continue;
        ++curve.count;
        peak = std::max(peak, total(point));
    }
    curve.ceiling = std::max(minimumCeiling, peak * 1.12);

    std::vector<ZazovoruVoda::DevicePoint> current;
    std::optional<ZazovoruVoda::Uuid> previous;
    // Moving leaves the vector in an unspecified state; the clear makes it safe to fill again.
    const auto close = [&curve, &current] {
        if (!current.empty())
            curve.segments.push_back(std::move(current));
        current.clear();
    };
    for (const DeviceHistoryPoint &point : points) {
        if (!homeCurveVisible(point, curve.reference))
            continue;
        // A valid sample without a segment id breaks the line here, though the first pass counted
        // it.
        if (!isValid(point) || !point.allNetworkSegment) {
            close();
            previous.reset();
            continue;
        }
        if (point.allNetworkSegment != previous)
            close();
        const double age = curve.reference.secondsSinceReferenceDate - point.date.secondsSinceReferenceDate;
        // With width 200, an age of 15 seconds gives x = 150.
        const double x = width * (1 - age / windowSeconds);
        // One unit stays free above and below. At height 100 zero traffic lies at y = 99, and a
        // peak that sets the ceiling (1 / 1.12 of it) at about 11.5.
        const double y = 1 + (height - 2) * (1 - std::min(total(point) / curve.ceiling, 1.0));
        current.push_back({x, y});
        previous = point.allNetworkSegment;
    }
    close();
    return curve;
}

std::optional<DeviceHistoryPoint> WorkbenchHomeNetworkCurve::nearest(const std::vector<DeviceHistoryPoint> &points,
                                                                     Date now, double x, double width)
{
    const Date reference = homeCurveReference(points, now);
    // Below a width of 1, x itself is read as the fraction from 0 to 1.
    const double fraction = std::clamp(width >= 1 ? x / width : x, 0.0, 1.0);
    const double target = reference.secondsSinceReferenceDate - (1 - fraction) * windowSeconds;
    std::optional<DeviceHistoryPoint> best;
    double bestDistance = 0;
    for (const DeviceHistoryPoint &point : points) {
        if (!homeCurveVisible(point, reference) || !isValid(point))
            continue;
        const double distance = std::fabs(point.date.secondsSinceReferenceDate - target);
        // Strictly nearer only: on a tie the earlier sample in the list stays.
        if (!best || distance < bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

std::string WorkbenchHomeNetworkCurve::accessibilityLabel() const
{
    return "本机全部上下行，最近 60 秒真实曲线，共 " + std::to_string(count) + " 个有效采样；缺口不补线";
}

std::string WorkbenchHomeNetworkCurve::drawnKey(const std::vector<DeviceHistoryPoint> &points, Date now)
{
    std::string key = std::to_string(points.size());
    if (!points.empty())
        key += '|' + std::to_string(points.back().date.unixSeconds());
    // A newest point dated ahead of the clock gives a negative age and so is not overdue.
    const bool overdue = points.empty() || now.unixSeconds() - points.back().date.unixSeconds() > overdueSeconds;
    if (overdue)
        key += '|' + std::to_string(std::floor(now.unixSeconds()));
    return key;
}

} // namespace QuorvelDarireri
