#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/ReminderDeadlineCalculator.h"
#include "ZazovoruVoda/Calendar/WorkbenchDateContext.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ZazovoruVoda;

// The longest walk a day count allows: 3650 counted days.
void BM_ResolveLongestWeekdayCount(benchmark::State &state)
{
    const Calendar shanghai("Asia/Shanghai");
    const Date anchor = *shanghai.date(2026, 3, 6, 9);
    const ReminderCountingRule rule{ReminderDayBasis::weekdays, false, false};
    for (auto _ : state)
        benchmark::DoNotOptimize(ReminderDeadlineCalculator::resolve("3650", anchor, rule, shanghai));
}
BENCHMARK(BM_ResolveLongestWeekdayCount)->Unit(benchmark::kMillisecond);

// With the holiday options every step also formats a day key and looks it up.
void BM_ResolveWithinTheHolidayYear(benchmark::State &state)
{
    const Calendar shanghai("Asia/Shanghai");
    const Date anchor = *shanghai.date(2026, 1, 1, 9);
    const ReminderCountingRule rule{ReminderDayBasis::weekdays, true, true};
    for (auto _ : state)
        benchmark::DoNotOptimize(ReminderDeadlineCalculator::resolve("240", anchor, rule, shanghai));
}
BENCHMARK(BM_ResolveWithinTheHolidayYear)->Unit(benchmark::kMillisecond);

// A calendar page builds one display date per visible day.
void BM_DisplayDate(benchmark::State &state)
{
    const WorkbenchDateContext context("Asia/Shanghai");
    const Date instant = *context.calendar().date(2026, 3, 6, 9);
    for (auto _ : state)
        benchmark::DoNotOptimize(context.display(instant));
}
BENCHMARK(BM_DisplayDate)->Unit(benchmark::kMicrosecond);

} // namespace
