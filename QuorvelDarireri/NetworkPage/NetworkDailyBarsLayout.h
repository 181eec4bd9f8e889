#pragma once

#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <QString>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// The day chart of the period card as plain values: the listed days of the summary's period (at most the last 14),
/// which of them were recorded, the scale, and the texts of axis, bars and tooltip. Built once per summary.
class NetworkDailyBarsLayout
{
public:
    static constexpr int maximumDays = 14;
    static constexpr double columnSpacing = 10;

    struct Day
    {
        /// Start of the day in the bars' calendar.
        ZazovoruVoda::Date date;
        /// The entry that counts for the day: the first with covered time; none: not recorded.
        std::optional<ZazovoruVoda::DeviceTrafficDay> recorded;
        bool isMeasurementDay = false;

        std::uint64_t total() const;
    };

    explicit NetworkDailyBarsLayout(const ZazovoruVoda::DeviceTrafficSummary &summary);

    const ZazovoruVoda::DeviceCalendar &calendar() const { return m_calendar; }
    const std::vector<Day> &days() const { return m_days; }
    /// The largest recorded total, at least 1.
    double scale() const { return m_scale; }
    /// The byte text of the largest recorded total, or "—" when no listed day is recorded.
    const QString &axisTop() const { return m_axisTop; }
    /// The text shown instead of columns when no day is listed.
    QString emptyText() const;

    /// The listed day under the pointer at `x` of a row `rowWidth` wide; none for an empty list or a row without
    /// width. Column boundaries fall in the middle of the gaps.
    std::optional<std::size_t> dayIndexAt(double x, double rowWidth) const;

    /// "qz.network.day-bar." followed by the day's start in whole seconds since 1970.
    static QString barIdentifier(const Day &day);
    QString labelIdentifier(const Day &day) const;
    QString accessibilityLabel(const Day &day) const;
    QString monthDay(const Day &day) const;

private:
    ZazovoruVoda::DeviceTrafficSummary m_summary;
    ZazovoruVoda::DeviceCalendar m_calendar;
    std::vector<Day> m_days;
    double m_scale = 1;
    QString m_axisTop;
};

} // namespace QuorvelDarireri
