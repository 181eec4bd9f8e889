#pragma once

class QPainter;

namespace QuorvelDarireri {

class AIDailyQuotaChart;

/// Draws the daily quota chart from what the chart has derived: the legend, the quota lines and points, the token
/// bars with their date labels, and the focused day's detail.
class AIDailyQuotaChartPainter
{
public:
    static void paint(const AIDailyQuotaChart &chart, QPainter &painter);
};

} // namespace QuorvelDarireri
