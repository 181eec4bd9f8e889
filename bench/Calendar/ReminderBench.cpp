// The cost of the calendar page at the store's limit of 50,000 local reminders: the agenda queries, the month grid
// with every day cell's agenda, and loading and saving a `reminders.json` of that size (each save reads and checks
// the current file, copies it to `.previous` and writes the new document, each write flushed to disk).

#include "ZazovoruVoda/Calendar/CalendarWorkspaceQueries.h"
#include "ZazovoruVoda/Calendar/ReminderQueries.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace ZazovoruVoda;

/// A folder under the system's temporary directory, removed with its contents afterwards.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

const char *const kZones[] = {"Asia/Shanghai", "Asia/Shanghai", "Asia/Shanghai",
                              "Asia/Tokyo",    "Europe/Berlin", "America/New_York"};
const char *const kTitles[] = {"交房租",   "体检预约", "给妈妈打电话",    "提交周报", "Renew passport",
                               "续费域名", "取快递",   "Team sync notes", "还信用卡", "买猫粮"};
const char *const kNotes[] = {"",
                              "记得带上身份证和医保卡",
                              "https://example.com/tickets/4821",
                              "Bring the signed contract and two copies of the invoice.",
                              "转账前先核对账号",
                              ""};

/// 50,000 local reminders spread over two years around 2026: most dated (a third with a time of day), one in
/// twelve undated, one in five completed; titles, notes and zones drawn from small realistic sets.
ReminderSnapshot fullSnapshot()
{
    ReminderSnapshot snapshot;
    snapshot.preferences = {true, false, true};
    snapshot.reminders.reserve(ReminderSnapshot::kMaximumReminders);
    unsigned state = 12345;
    const auto next = [&state](unsigned bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    for (std::size_t i = 0; i < ReminderSnapshot::kMaximumReminders; ++i) {
        ReminderItem reminder;
        reminder.id = "R-" + std::to_string(100000 + i);
        reminder.origin = ReminderOrigin::local;
        reminder.title = std::string(kTitles[next(10)]) + " " + std::to_string(i % 97);
        reminder.notes = kNotes[next(6)];
        if (next(12) != 0) {
            ReminderDue due{2025 + static_cast<int>(next(2)),
                            1 + static_cast<int>(next(12)),
                            1 + static_cast<int>(next(28)),
                            std::nullopt,
                            std::nullopt,
                            kZones[next(6)]};
            if (next(3) == 0) {
                due.hour = next(24);
                due.minute = next(60);
            }
            reminder.due = due;
        }
        reminder.isCompleted = next(5) == 0;
        if (reminder.isCompleted)
            reminder.completedAt = Date{790000000.0 + i};
        reminder.createdAt = Date{780000000.0 + static_cast<double>(i) * 37.5};
        reminder.updatedAt = reminder.createdAt;
        reminder.notificationsEnabled = next(4) != 0;
        snapshot.reminders.push_back(std::move(reminder));
    }
    return snapshot;
}

const ReminderSnapshot &snapshot()
{
    static const ReminderSnapshot full = fullSnapshot();
    return full;
}

std::vector<CalendarEventItem> someEvents(const Calendar &calendar)
{
    std::vector<CalendarEventItem> events;
    for (int day = 1; day <= 28; ++day)
        for (int hour : {9, 14}) {
            const Date start = *calendar.date(2026, 5, day, hour, 0);
            events.push_back(CalendarEventItem{"E-" + std::to_string(day * 100 + hour), "评审会", "", start,
                                               start.addingSeconds(3600), false, "工作", "三楼", std::string("cal-1")});
        }
    return events;
}

void BM_ReminderAgendaAll(benchmark::State &state)
{
    const Calendar calendar("Asia/Shanghai", 2);
    const auto events = someEvents(calendar);
    const Date day = *calendar.date(2026, 5, 12, 10, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReminderQueries::entries(snapshot().reminders, events, ReminderFilter::all, day, "", calendar));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(snapshot().reminders.size()));
}
BENCHMARK(BM_ReminderAgendaAll)->Unit(benchmark::kMillisecond);

void BM_ReminderAgendaAllWithSearch(benchmark::State &state)
{
    const Calendar calendar("Asia/Shanghai", 2);
    const auto events = someEvents(calendar);
    const Date day = *calendar.date(2026, 5, 12, 10, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReminderQueries::entries(snapshot().reminders, events, ReminderFilter::all, day, "体检", calendar));
}
BENCHMARK(BM_ReminderAgendaAllWithSearch)->Unit(benchmark::kMillisecond);

void BM_ReminderAgendaSelectedDay(benchmark::State &state)
{
    const Calendar calendar("Asia/Shanghai", 2);
    const auto events = someEvents(calendar);
    const Date day = *calendar.date(2026, 5, 12, 10, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(CalendarWorkspaceQueries::selectedDay(snapshot().reminders, events, day, calendar));
}
BENCHMARK(BM_ReminderAgendaSelectedDay)->Unit(benchmark::kMillisecond);

void BM_ReminderAgendaUpcomingWeek(benchmark::State &state)
{
    const Calendar calendar("Asia/Shanghai", 2);
    const auto events = someEvents(calendar);
    const DateInterval week{*calendar.date(2026, 5, 11), *calendar.date(2026, 5, 18)};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CalendarWorkspaceQueries::upcoming(snapshot().reminders, events, week, "all", calendar));
}
BENCHMARK(BM_ReminderAgendaUpcomingWeek)->Unit(benchmark::kMillisecond);

/// The month grid as the calendar page fills it: the grid's days, then each day cell's agenda.
void BM_ReminderMonthGrid(benchmark::State &state)
{
    const Calendar calendar("Asia/Shanghai", 2);
    const auto events = someEvents(calendar);
    const Date containing = *calendar.date(2026, 3, 15, 12, 0);
    for (auto _ : state) {
        const auto days = ReminderQueries::monthDays(containing, calendar);
        std::size_t entries = 0;
        for (const Date day : days)
            entries += CalendarWorkspaceQueries::selectedDay(snapshot().reminders, events, day, calendar).size();
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_ReminderMonthGrid)->Unit(benchmark::kMillisecond);

void BM_ReminderMonthGridDaysOnly(benchmark::State &state)
{
    const Calendar calendar("Asia/Shanghai", 2);
    const Date containing = *calendar.date(2026, 3, 15, 12, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReminderQueries::monthDays(containing, calendar));
}
BENCHMARK(BM_ReminderMonthGridDaysOnly)->Unit(benchmark::kMicrosecond);

void BM_ReminderStoreLoad(benchmark::State &state)
{
    ScratchFolder folder;
    const ReminderStore store(folder.path());
    store.save(snapshot());
    const auto bytes = std::filesystem::file_size(store.url());
    for (auto _ : state)
        benchmark::DoNotOptimize(store.load());
    state.counters["fileBytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ReminderStoreLoad)->Unit(benchmark::kMillisecond);

void BM_ReminderStoreSave(benchmark::State &state)
{
    ScratchFolder folder;
    const ReminderStore store(folder.path());
    store.save(snapshot());
    ReminderSnapshot changed = snapshot();
    changed.reminders.front().title = "改过的标题";
    bool flip = false;
    for (auto _ : state) {
        store.save(flip ? snapshot() : changed);
        flip = !flip;
    }
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(store.url()));
}
BENCHMARK(BM_ReminderStoreSave)->Unit(benchmark::kMillisecond);

} // namespace
