#pragma once

#include "ZazovoruVoda/Device/DeviceHistoryPoint.h"
#include "ZazovoruVoda/Device/DeviceRect.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// The home network card's 60-second curve of the whole machine's traffic, worked out for one size: which samples
/// count, the scale, and the runs of points drawn without bridging a gap. Pure, so the drawing and the hover
/// readout share one answer.
struct WorkbenchHomeNetworkCurve
{
    static constexpr double windowSeconds = 60;
    static constexpr double minimumCeiling = 1024;

    /// The later of `now` and the newest point's date, so a clock set back still puts the newest point at the edge.
    ZazovoruVoda::Date reference;
    /// The largest visible total × 1.12, at least 1024 bytes per second.
    double ceiling = minimumCeiling;
    /// Visible valid samples.
    long long count = 0;
    /// The runs of mapped points; a run of one is drawn as a dot.
    std::vector<std::vector<ZazovoruVoda::DevicePoint>> segments;

    static WorkbenchHomeNetworkCurve make(const std::vector<ZazovoruVoda::DeviceHistoryPoint> &points,
                                          ZazovoruVoda::Date now, double width, double height);

    /// Both rates present, finite and not negative, and their sum finite.
    static bool isValid(const ZazovoruVoda::DeviceHistoryPoint &point);
    static double total(const ZazovoruVoda::DeviceHistoryPoint &point);

    /// The visible valid sample nearest in time to the pointer at `x` (the earlier one on a tie); none without one.
    static std::optional<ZazovoruVoda::DeviceHistoryPoint>
    nearest(const std::vector<ZazovoruVoda::DeviceHistoryPoint> &points, ZazovoruVoda::Date now, double x,
            double width);

    /// While the newest point is at most this old, the next sample is still on its way.
    static constexpr double overdueSeconds = 3;
    /// What a drawing of the curve shows at `now`: two moments with the same key draw alike. A point that came or
    /// went changes it; the clock moves it on by the second only once the newest point is overdue (or there is
    /// none), when the gap at the right edge grows. Between two samples the device model announces the rest of
    /// the first (its traffic, its detailed reading): those announcements redraw nothing.
    static std::string drawnKey(const std::vector<ZazovoruVoda::DeviceHistoryPoint> &points, ZazovoruVoda::Date now);

    /// "本机全部上下行，最近 60 秒真实曲线，共 N 个有效采样；缺口不补线".
    std::string accessibilityLabel() const;
};

} // namespace QuorvelDarireri
