#include "ZazovoruVoda/AIUsage/AIQuotaDailyHistory.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace ZazovoruVoda {

namespace {

// The week containing `date` as the calendar counts weeks (its first weekday).
std::optional<DateInterval> weekInterval(const Calendar &calendar, Date date)
{
    const auto day = calendar.startOfDay(date);
    if (!day)
        return std::nullopt;
    const auto components = calendar.components(*day);
    if (!components || !components->weekday)
        return std::nullopt;
    const int intoWeek = (*components->weekday - calendar.firstWeekday() + 7) % 7;
    const auto first = calendar.addingDays(-intoWeek, *day);
    if (!first)
        return std::nullopt;
    const auto start = calendar.startOfDay(*first);
    if (!start)
        return std::nullopt;
    const auto next = calendar.addingDays(7, *start);
    if (!next)
        return std::nullopt;
    const auto end = calendar.startOfDay(*next);
    if (!end || !(*start < *end))
        return std::nullopt;
    return DateInterval{*start, *end};
}

bool isReadableWindow(const AIQuotaWindow &window, Date observedAt)
{
    if (!(window.usedPercent >= 0 && window.usedPercent <= 100))
        return false;
    if (window.durationMinutes < 1 || window.durationMinutes > AIQuotaWindow::kMaximumDurationMinutes)
        return false;
    if (window.resetsAt && (!window.resetsAt->isFinite() || *window.resetsAt < observedAt))
        return false;
    return true;
}

} // namespace

std::string AIQuotaDailyWindowSeries::title() const
{
    if (durationMinutes == AIQuotaWindow::kWeeklyDurationMinutes)
        return "每周窗口";
    if (durationMinutes % 60 == 0)
        return std::to_string(durationMinutes / 60) + " 小时窗口";
    return std::to_string(durationMinutes) + " 分钟窗口";
}

std::vector<AIQuotaDailyCell> AIQuotaDailyWindowSeries::observedDays() const
{
    std::vector<AIQuotaDailyCell> observed;
    std::copy_if(days.begin(), days.end(), std::back_inserter(observed),
                 [](const AIQuotaDailyCell &cell) { return cell.reading.has_value(); });
    return observed;
}

AIQuotaDailyHistory::AIQuotaDailyHistory(const std::vector<AIQuotaSnapshot> &snapshots, AIProvider provider, Date now,
                                         const Calendar &calendar, int dayCount)
{
    const auto endDay = calendar.startOfDay(now);
    // Without a day for `now` there is no today to anchor on; `now` itself stands in for it.
    startDate = endDate = endDay.value_or(now);
    if (!endDay || dayCount < 1 || dayCount > kMaximumDays)
        return;
    const auto startDay = calendar.addingDays(1 - dayCount, *endDay);
    if (!startDay)
        return;
    const auto firstWeek = weekInterval(calendar, *startDay);
    const auto lastWeek = weekInterval(calendar, *endDay);
    if (!firstWeek || !lastWeek)
        return;

    std::vector<AIQuotaDailyCell> grid;
    for (Date cursor = firstWeek->start; cursor < lastWeek->end;) {
        grid.push_back(AIQuotaDailyCell{cursor, *startDay <= cursor && cursor <= *endDay, std::nullopt});
        const auto next = calendar.addingDays(1, cursor);
        const auto nextDay = next ? calendar.startOfDay(*next) : std::nullopt;
        if (!nextDay || !(cursor < *nextDay))
            break;
        cursor = *nextDay;
    }

    std::vector<const AIQuotaSnapshot *> accepted;
    for (const auto &snapshot : snapshots)
        if (snapshot.provider == provider && snapshot.observedAt.isFinite() && snapshot.observedAt.unixSeconds() > 0 &&
            *startDay <= snapshot.observedAt && snapshot.observedAt <= now)
            accepted.push_back(&snapshot);
    std::stable_sort(accepted.begin(), accepted.end(), [](const AIQuotaSnapshot *a, const AIQuotaSnapshot *b) {
        if (a->observedAt != b->observedAt)
            return a->observedAt < b->observedAt;
        return rawValue(a->source) < rawValue(b->source);
    });

    std::map<std::int64_t, std::map<Date, AIQuotaDailyReading>> readings;
    for (const AIQuotaSnapshot *snapshot : accepted) {
        const auto day = calendar.startOfDay(snapshot->observedAt);
        if (!day)
            continue;
        std::vector<std::int64_t> taken;
        for (const auto &window : snapshot->windows()) {
            if (!isReadableWindow(window, snapshot->observedAt) ||
                std::find(taken.begin(), taken.end(), window.durationMinutes) != taken.end())
                continue;
            taken.push_back(window.durationMinutes);
            readings[window.durationMinutes][*day] =
                AIQuotaDailyReading{snapshot->observedAt, snapshot->source, window};
        }
    }

    for (const auto &[duration, byDay] : readings) {
        AIQuotaDailyWindowSeries windowSeries{duration, grid};
        for (auto &cell : windowSeries.days) {
            const auto found = byDay.find(cell.date);
            if (found != byDay.end())
                cell.reading = found->second;
        }
        series.push_back(std::move(windowSeries));
    }
    startDate = *startDay;
    days = std::move(grid);
}

} // namespace ZazovoruVoda
