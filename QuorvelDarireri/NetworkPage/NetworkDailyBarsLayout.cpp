/*
 * Turns a traffic summary into the list of days the chart shows, together with the scale and texts
 * derived from them. The constructor does the calendar work once: it finds the last and first day,
 * walks between them and attaches the recorded entry of a day where there is one. The remaining
 * methods read that result, so hit testing, identifiers and spoken labels agree on the same days.
 */
#include "QuorvelDarireri/NetworkPage/NetworkDailyBarsLayout.h"

#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"

#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceCalendarUnit;

std::uint64_t NetworkDailyBarsLayout::Day::total() const
{
    // An unrecorded day also gives 0, so a caller that must tell it from a day without traffic has
    // to look at recorded.
    return recorded ? NetworkTrafficText::saturatingSum(recorded->received, recorded->sent) : 0;
}

NetworkDailyBarsLayout::NetworkDailyBarsLayout(const ZazovoruVoda::DeviceTrafficSummary &summary)
    : m_summary(summary), m_calendar(NetworkTrafficText::calendar(summary.timeZoneIdentifier))
{
    // The period's end is exclusive: one that ends at midnight on 1 May has 30 April as its last
    // day. Taking the earlier of that and the measurement keeps days after the measurement out of
    // the list.
    const Date lastInstant = std::min(summary.periodEnd.addingSeconds(-1), summary.measuredAt);
    const auto endDay = m_calendar.startOfDay(lastInstant);
    const auto startBound = m_calendar.startOfDay(summary.periodStart);
    const auto measurementDay = m_calendar.startOfDay(summary.measuredAt);
    if (endDay && startBound) {
        // Going back 13 days from the end day gives 14 days with both ends counted. If the
        // calendar can't do the step, the list starts at the end day itself.
        Date first = m_calendar.adding(DeviceCalendarUnit::day, -(maximumDays - 1), *endDay).value_or(*endDay);
        if (*startBound > first)
            first = *startBound;
        // A period that starts after the measurement day fails this test and leaves the list
        // empty, which is when emptyText is needed.
        if (first <= *endDay) {
            for (int i = 0; i < maximumDays; ++i) {
                const auto date = m_calendar.adding(DeviceCalendarUnit::day, i, first);
                if (!date)
                    continue;
                if (*date > *endDay)
                    break;
                Day day;
                day.date = *date;
                day.isMeasurementDay = measurementDay && *measurementDay == *date;
                for (const auto &entry : summary.dailyUsage) {
                    // Entries without covered time are passed over, so such a day stays unrecorded
                    // instead of showing as zero. The first match wins and later duplicates are
                    // ignored.
                    if (entry.coveredSeconds > 0 && m_calendar.startOfDay(entry.date) == day.date) {
                        day.recorded = entry;
                        break;
                    }
                }
                m_days.push_back(day);
            }
        }
    }
    // Kept optional to tell "nothing recorded" from "recorded, but zero": both give a scale of 1,
    // but the first shows a dash on the axis and the second the text for 0 bytes.
    std::optional<std::uint64_t> largest;
    for (const auto &day : m_days)
        if (day.recorded)
            largest = std::max(largest.value_or(0), day.total());
    m_scale = largest ? std::max(static_cast<double>(*largest), 1.0) : 1.0;
    m_axisTop = largest ? NetworkTrafficText::bytes(*largest) : QStringLiteral("—");
}

QString NetworkDailyBarsLayout::emptyText() const
{
    return m_summary.measuredAt < m_summary.periodStart ? QStringLiteral("账期尚未开始")
                                                        : QStringLiteral("此周期暂无采集记录");
}

std::optional<std::size_t> NetworkDailyBarsLayout::dayIndexAt(double x, double rowWidth) const
{
    const auto count = static_cast<double>(m_days.size());
    // Written as a negation so that a NaN width is refused too.
    if (m_days.empty() || !(rowWidth > 0) || !std::isfinite(x))
        return std::nullopt;
    const double width = std::max((rowWidth - (count - 1) * columnSpacing) / count, 1.0);
    // Half a gap is added so the boundary falls mid-gap. With 14 days in a row of 410 a column is
    // 20 wide: x = 24 gives 29 / 30, day 0, and x = 25 gives 30 / 30, day 1. The clamp sends
    // positions outside the row to the nearest end day.
    const double index = std::trunc((x + columnSpacing / 2) / (width + columnSpacing));
    return static_cast<std::size_t>(std::clamp(index, 0.0, count - 1));
}

QString NetworkDailyBarsLayout::barIdentifier(const Day &day)
{
    return QStringLiteral("qz.network.day-bar.") +
           QString::number(static_cast<long long>(std::floor(day.date.unixSeconds())));
}

QString NetworkDailyBarsLayout::monthDay(const Day &day) const
{
    return NetworkTrafficText::monthDay(day.date, m_calendar);
}

QString NetworkDailyBarsLayout::labelIdentifier(const Day &day) const
{
    return QStringLiteral("qz.network.day-label.") + monthDay(day);
}

QString NetworkDailyBarsLayout::accessibilityLabel(const Day &day) const
{
    if (!day.recorded)
        return monthDay(day) + QStringLiteral(" · 未采集，不代表零流量");
    return monthDay(day) + QStringLiteral(" · 下载 ") + NetworkTrafficText::bytes(day.recorded->received) +
           QStringLiteral(" · 上传 ") + NetworkTrafficText::bytes(day.recorded->sent) + QStringLiteral(" · 合计 ") +
           NetworkTrafficText::bytes(day.total());
}

} // namespace QuorvelDarireri
