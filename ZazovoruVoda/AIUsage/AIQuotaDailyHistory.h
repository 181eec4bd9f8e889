#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/AIUsage/AIQuotaSource.h"
#include "ZazovoruVoda/AIUsage/AIQuotaWindow.h"
#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// The reading chosen for one day and one window duration.
struct AIQuotaDailyReading
{
    Date observedAt;
    AIQuotaSource source = AIQuotaSource::localSession;
    AIQuotaWindow window;

    friend bool operator==(const AIQuotaDailyReading &, const AIQuotaDailyReading &) = default;
};

/// One day of the grid. A day without a reading has none: it is never a reading of 0 %.
struct AIQuotaDailyCell
{
    /// The first instant of the day in the caller's calendar.
    Date date;
    /// False for the filler days that complete the first and last week.
    bool isInRange = false;
    std::optional<AIQuotaDailyReading> reading;

    Date id() const { return date; }

    friend bool operator==(const AIQuotaDailyCell &, const AIQuotaDailyCell &) = default;
};

/// The grid of one window duration: the history's days, each with this duration's reading where one exists.
struct AIQuotaDailyWindowSeries
{
    std::int64_t durationMinutes = 0;
    std::vector<AIQuotaDailyCell> days;

    std::int64_t id() const { return durationMinutes; }
    /// "每周窗口", "5 小时窗口" or "90 分钟窗口".
    std::string title() const;
    /// The cells that carry a reading, in grid order.
    std::vector<AIQuotaDailyCell> observedDays() const;

    friend bool operator==(const AIQuotaDailyWindowSeries &, const AIQuotaDailyWindowSeries &) = default;
};

/// The last real quota reading of every day of a range, per window duration, for one provider, laid out in whole
/// calendar weeks. Computed from the values passed in; the calendar decides where days and weeks begin.
struct AIQuotaDailyHistory
{
    /// Longest range in days.
    static constexpr int kMaximumDays = 366;

    /// First day of the range.
    Date startDate;
    /// The day containing `now`.
    Date endDate;
    /// The week-aligned grid, oldest day first, without readings.
    std::vector<AIQuotaDailyCell> days;
    /// One series per window duration with at least one reading in the range, shortest first.
    std::vector<AIQuotaDailyWindowSeries> series;

    AIQuotaDailyHistory() = default;
    /// The `days` calendar days ending with today. Never fails: a range outside 1 to 366 days, or one the calendar
    /// cannot lay out, gives a history from today to today without days or series.
    AIQuotaDailyHistory(const std::vector<AIQuotaSnapshot> &snapshots, AIProvider provider, Date now,
                        const Calendar &calendar, int days);

    friend bool operator==(const AIQuotaDailyHistory &, const AIQuotaDailyHistory &) = default;
};

} // namespace ZazovoruVoda
