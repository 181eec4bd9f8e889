#pragma once

#include "ZazovoruVoda/Device/DeviceHistoryPoint.h"
#include "ZazovoruVoda/Device/DeviceRect.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// The four trend charts of the device module. Each fixes its series, the readings feeding them, the segment that
/// decides line breaks and the status text of a point.
enum class DeviceChartKind { cpu, network, thermal, memory };

/// The value side of a trend chart: the points inside the visible window, each series' samples placed in a unit
/// square (x from the window's oldest moment at 0 to `end` at 1, y from the range's maximum at 0 to its minimum
/// at 1), the vertical range and where lines break. A chart never invents a value or bridges a gap: a missing or
/// non-finite reading and every change of segment break the line, and positions come from the sample dates.
///
/// Made of linear passes over the points; nothing is sorted and nothing is searched per sample, because every
/// chart projects the whole history on each redraw.
class DeviceHistoryChartData
{
public:
    struct Sample
    {
        /// The history point's segment for the chart's kind.
        Uuid segment;
        /// None when the point has no usable reading in this series.
        std::optional<DevicePoint> location;

        friend bool operator==(const Sample &, const Sample &) = default;
    };

    /// `minutes` below 1 count as one minute.
    DeviceHistoryChartData(const std::vector<DeviceHistoryPoint> &points, DeviceChartKind kind, int minutes,
                           bool networkScale, Date end);

    Date end;
    /// Points inside the window (age 0 to the window length, both included), in input order.
    std::vector<DeviceHistoryPoint> visible;
    /// One array per series, each with one sample per visible point.
    std::vector<std::vector<Sample>> series;
    /// The reading drawn at the bottom edge.
    double minValue = 0;
    /// The reading drawn at the top edge; always above `minValue`.
    double maxValue = 100;
    /// At least one visible point has a finite reading in some series.
    bool hasReadings = false;

    /// The drawable runs of one series on a canvas of the given size; empty for an index outside the series.
    /// A single-point run stays (drawn as a dot).
    std::vector<std::vector<DevicePoint>> runs(std::size_t seriesIndex, double width, double height) const;

    /// The visible point a pointer at `target` refers to: the nearer of its two neighbours when within the
    /// tolerance (seconds), or when both lie on one drawn line; none over a gap or beyond the sampled tail. An
    /// equal distance picks the earlier point.
    std::optional<DeviceHistoryPoint> point(Date target, DeviceChartKind kind, double tolerance) const;

    /// Number of series of a kind: 2 for network and thermal, 1 otherwise.
    static std::size_t seriesCount(DeviceChartKind kind);
    /// The optional readings of a point for the kind's series, in series order.
    static std::vector<std::optional<double>> readings(const DeviceHistoryPoint &point, DeviceChartKind kind);
    /// The segment deciding line breaks for the kind.
    static Uuid segment(const DeviceHistoryPoint &point, DeviceChartKind kind);
    /// Why a reading is missing: the processor status for cpu, the network status for network, none otherwise.
    static std::optional<std::string> status(const DeviceHistoryPoint &point, DeviceChartKind kind);
    /// A network ceiling rounded up to the next decimal 1-2-5 step; 1000 for a value that is not positive and finite.
    static double networkCeiling(double value);
};

} // namespace ZazovoruVoda
