// The calendar page's month agenda: every day cell's list, the week grid, the selected day, the month and the next
// seven days, built in one pass from prepared entries, against the per-day queries it replaces. 5,000 reminders
// with 2,000 events of the displayed month, and the store's limit of 50,000 reminders; the entries' one-off
// preparation (once per change of the reminders or the zone) is measured on its own.

#include "ZazovoruVoda/Calendar/CalendarAgendaIndex.h"
#include "ZazovoruVoda/Calendar/CalendarMonthAgenda.h"
#include "ZazovoruVoda/Calendar/CalendarWorkspaceQueries.h"
#include "ZazovoruVoda/Calendar/ReminderQueries.h"

#include "../BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace MonthAgendaBenchCases {

using namespace ZazovoruVoda;

const char *const kAgendaZones[] = {"Asia/Shanghai", "Asia/Shanghai", "Asia/Shanghai",
                                    "Asia/Tokyo",    "Europe/Berlin", "America/New_York"};

const Calendar &displayCalendar()
{
    static const Calendar calendar("Asia/Shanghai", 2);
    return calendar;
}

/// Reminders over the two years around March 2026: one in ten undated, one in five completed, a third timed.
std::vector<ReminderItem> agendaReminders(int count)
{
    std::vector<ReminderItem> reminders;
    reminders.reserve(static_cast<std::size_t>(count));
    unsigned state = 4242;
    const auto next = [&state](unsigned bound) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % bound);
    };
    for (int i = 0; i < count; ++i) {
        ReminderItem item;
        item.id = "R-" + std::to_string(100000 + i);
        item.title = "提醒 " + std::to_string(i % 97);
        if (next(10) != 0) {
            ReminderDue due{2025 + next(2), 1 + next(12), 1 + next(28),
                            std::nullopt,   std::nullopt, kAgendaZones[next(6)]};
            if (next(3) == 0) {
                due.hour = next(24);
                due.minute = next(60);
            }
            item.due = due;
        }
        item.isCompleted = next(5) == 0;
        reminders.push_back(std::move(item));
    }
    return reminders;
}

/// Events of March 2026: mostly an hour or two, some all day, some over several days.
std::vector<CalendarEventItem> agendaEvents(int count)
{
    std::vector<CalendarEventItem> events;
    events.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Date start = *displayCalendar().date(2026, 3, 1 + i % 31, 7 + i % 12, (i % 4) * 15);
        const bool allDay = i % 17 == 0;
        const Date from = allDay ? *displayCalendar().startOfDay(start) : start;
        const double length = allDay ? 86400.0 * (1 + i % 3) : 3600.0 * (1 + i % 2) + (i % 7 == 0 ? 86400.0 * 2 : 0);
        events.push_back(CalendarEventItem{"E" + std::to_string(i), "日程 " + std::to_string(i), "", from,
                                           from.addingSeconds(length), allDay, "工作", "三楼",
                                           std::string("cal-") + std::to_string(i % 4)});
    }
    return events;
}

struct AgendaFixture
{
    std::vector<ReminderItem> reminders;
    std::vector<CalendarEventItem> events;
    std::shared_ptr<const CalendarAgendaIndex> preparedReminders;
    std::shared_ptr<const CalendarAgendaIndex> preparedEvents;
    Date month = *displayCalendar().date(2026, 3, 12, 9);
    DateInterval upcoming{*displayCalendar().date(2026, 3, 12), *displayCalendar().date(2026, 3, 19)};

    AgendaFixture(int reminderCount, int eventCount)
        : reminders(agendaReminders(reminderCount)), events(agendaEvents(eventCount)),
          preparedReminders(
              std::make_shared<const CalendarAgendaIndex>(CalendarAgendaIndex::make(reminders, {}, displayCalendar()))),
          preparedEvents(
              std::make_shared<const CalendarAgendaIndex>(CalendarAgendaIndex::make({}, events, displayCalendar())))
    {
    }

    CalendarMonthAgenda agenda(Date displayed) const
    {
        return CalendarMonthAgenda::make(
            {preparedReminders, preparedEvents, preparedEvents, displayed, displayed, upcoming}, displayCalendar());
    }
};

const AgendaFixture &fixture(int reminderCount)
{
    static const AgendaFixture five(QuorvelBench::scaled(5000), QuorvelBench::scaled(2000));
    static const AgendaFixture fifty(QuorvelBench::scaled(50000), QuorvelBench::scaled(2000));
    return reminderCount == 5000 ? five : fifty;
}

/// One model change: the whole agenda of the displayed month, from entries prepared earlier.
void BM_MonthAgendaOnePass(benchmark::State &state)
{
    const AgendaFixture &bench = fixture(static_cast<int>(state.range(0)));
    std::size_t placed = 0;
    for (auto _ : state) {
        const auto agenda = bench.agenda(bench.month);
        placed = 0;
        for (std::size_t i = 0; i < agenda.days().size(); ++i)
            placed += agenda.cellEntries(i).size();
        benchmark::DoNotOptimize(placed);
    }
    state.counters["cellEntries"] = static_cast<double>(placed);
}
BENCHMARK(BM_MonthAgendaOnePass)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

/// Switching between two months: the prepared entries are kept, only the agenda is built again.
void BM_MonthAgendaSwitchMonth(benchmark::State &state)
{
    const AgendaFixture &bench = fixture(static_cast<int>(state.range(0)));
    const Date months[] = {bench.month, *displayCalendar().date(2026, 4, 12, 9)};
    int flip = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.agenda(months[flip ^= 1]).monthEntries().size());
}
BENCHMARK(BM_MonthAgendaSwitchMonth)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

/// The one-off cost after the reminders or the zone change: each reminder's keys and day resolved once.
void BM_MonthAgendaPrepareReminders(benchmark::State &state)
{
    const AgendaFixture &bench = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CalendarAgendaIndex::make(bench.reminders, {}, displayCalendar()));
}
BENCHMARK(BM_MonthAgendaPrepareReminders)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

/// The one-off cost after a refresh brought new events.
void BM_MonthAgendaPrepareEvents(benchmark::State &state)
{
    const AgendaFixture &bench = fixture(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(CalendarAgendaIndex::make({}, bench.events, displayCalendar()));
}
BENCHMARK(BM_MonthAgendaPrepareEvents)->Unit(benchmark::kMillisecond);

/// What the one pass replaces: each grid day's agenda, the week's and the selected day's queried day by day.
void BM_MonthAgendaPerDayQueries(benchmark::State &state)
{
    const AgendaFixture &bench = fixture(static_cast<int>(state.range(0)));
    const Calendar &calendar = displayCalendar();
    for (auto _ : state) {
        std::size_t entries = 0;
        for (const Date day : ReminderQueries::monthDays(bench.month, calendar))
            entries += CalendarWorkspaceQueries::selectedDay(bench.reminders, bench.events, day, calendar).size();
        for (const Date day : ReminderQueries::weekDays(bench.month, calendar))
            entries +=
                ReminderQueries::entries(bench.reminders, bench.events, ReminderFilter::day, day, "", calendar).size();
        entries += CalendarWorkspaceQueries::selectedDay(bench.reminders, bench.events, bench.month, calendar).size();
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_MonthAgendaPerDayQueries)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace MonthAgendaBenchCases
