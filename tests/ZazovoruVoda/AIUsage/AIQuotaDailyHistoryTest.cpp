/*
 * Checks how quota snapshots become a calendar grid with one series per window duration, and how
 * token records become daily sums. The quota tests build snapshots with the helpers, pass them to
 * the AIQuotaDailyHistory constructor with a fixed "now", a calendar and a number of days, and
 * then look up cells by duration and date. The grid is rounded out to whole weeks, while isInRange
 * marks the days that were asked for. The last test covers AIDailyTokenHistory, which applies the
 * same day limits but returns a map without empty days.
 */
#include "ZazovoruVoda/AIUsage/AIQuotaDailyHistory.h"

#include "ZazovoruVoda/AIUsage/AIDailyTokenHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZazovoruVoda;

namespace AIQuotaDailyHistoryTestCases {

namespace {

// Monday-first weeks in Shanghai (no daylight saving); "now" is Wednesday 2026-12-16 15:00 local time.
const Calendar kCalendar("Asia/Shanghai", 2);
// Has to follow kCalendar: objects at namespace scope in one source file are initialised in the
// order of their definitions.
const Date kNow = *kCalendar.date(2026, 12, 16, 15, 0, 0);
const Date kToday = *kCalendar.date(2026, 12, 16);

// Builds a Shanghai time in 2026. The optional is dereferenced unchecked, so callers must pass a
// date that exists.
Date day(int month, int dayOfMonth, int hour = 0, int minute = 0, int second = 0)
{
    return *kCalendar.date(2026, month, dayOfMonth, hour, minute, second);
}

AIQuotaSnapshot snapshot(Date observedAt, std::optional<AIQuotaWindow> shortWindow,
                         std::optional<AIQuotaWindow> weeklyWindow = std::nullopt,
                         AIQuotaSource source = AIQuotaSource::localSession, AIProvider provider = AIProvider::codex)
{
    AIQuotaSnapshot reading;
    reading.provider = provider;
    reading.observedAt = observedAt;
    reading.source = source;
    reading.shortWindow = std::move(shortWindow);
    reading.weeklyWindow = std::move(weeklyWindow);
    return reading;
}

AIQuotaWindow window(double percent, std::int64_t minutes, std::optional<Date> resetsAt = std::nullopt)
{
    AIQuotaWindow result; // unchecked on purpose: the history must drop bad windows itself
    result.usedPercent = percent;
    result.durationMinutes = minutes;
    result.resetsAt = resetsAt;
    return result;
}

// Returns a pointer into the given history, valid only as long as that history lives, or nullptr
// when no series has this duration.
const AIQuotaDailyWindowSeries *series(const AIQuotaDailyHistory &history, std::int64_t minutes)
{
    for (const auto &candidate : history.series)
        if (candidate.durationMinutes == minutes)
            return &candidate;
    return nullptr;
}

// The date must equal a cell's date exactly, which means local midnight. An empty result can mean
// that there is no such series, no such day in the grid, or a day without a reading, so tests that
// need to tell these apart check the series as well.
std::optional<AIQuotaDailyReading> readingOn(const AIQuotaDailyHistory &history, std::int64_t minutes, Date date)
{
    const auto *found = series(history, minutes);
    if (found == nullptr)
        return std::nullopt;
    for (const auto &cell : found->days)
        if (cell.date == date)
            return cell.reading;
    return std::nullopt;
}

} // namespace

TEST(AIQuotaDailyHistoryTest, RangeOutsideOneToAYearGivesTheEmptyHistory)
{
    // The snapshot is a valid one taken at "now", so the empty result is due to the day count
    // alone. Start and end both fall back to today's midnight.
    for (const int days : {0, -3, 367}) {
        SCOPED_TRACE(days);
        const AIQuotaDailyHistory history({snapshot(kNow, window(5, 300))}, AIProvider::codex, kNow, kCalendar, days);
        EXPECT_EQ(history.startDate, kToday);
        EXPECT_EQ(history.endDate, kToday);
        EXPECT_TRUE(history.days.empty());
        EXPECT_TRUE(history.series.empty());
    }
    // Counts only the cells in range, because filling up whole weeks can make the grid longer than
    // the 366 days requested.
    const AIQuotaDailyHistory year({}, AIProvider::codex, kNow, kCalendar, 366);
    EXPECT_EQ(std::count_if(year.days.begin(), year.days.end(), [](const auto &cell) { return cell.isInRange; }), 366);
}

TEST(AIQuotaDailyHistoryTest, GridCoversWholeWeeksWithTheRangeInside)
{
    struct Case
    {
        const char *name;
        Date now;
        int days;
        std::size_t cells;
        Date firstCell;
        Date startDate;
    };
    // The range includes today, so 31 days ending on 16 December begin on 16 November. That is a
    // Monday, and the grid runs from there to Sunday 20 December: 35 cells. Ending on 14 December,
    // the range begins on Saturday 14 November; the grid then goes back to Monday 9 November and
    // has 42 cells.
    const Case cases[] = {
        // Wednesday 16 December: the week runs Monday 14 to Sunday 20.
        {"one day", kNow, 1, 7, day(12, 14), kToday},
        {"31 days from a Monday", kNow, 31, 35, day(11, 16), day(11, 16)},
        {"31 days from a Saturday", day(12, 14, 12), 31, 42, day(11, 9), day(11, 14)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Date now = c.now;
        const AIQuotaDailyHistory history({}, AIProvider::codex, now, kCalendar, c.days);
        ASSERT_EQ(history.days.size(), c.cells);
        EXPECT_EQ(history.days.front().date, c.firstCell);
        EXPECT_EQ(history.startDate, c.startDate);
        EXPECT_EQ(history.endDate, *kCalendar.startOfDay(now));
        EXPECT_EQ(
            std::count_if(history.days.begin(), history.days.end(), [](const auto &cell) { return cell.isInRange; }),
            c.days);
        // Steps with the calendar instead of adding 86400 seconds, since a local day need not have
        // 24 hours.
        for (std::size_t i = 1; i < history.days.size(); ++i)
            EXPECT_EQ(history.days[i].date, *kCalendar.addingDays(1, history.days[i - 1].date));
        for (const auto &cell : history.days) {
            EXPECT_EQ(cell.isInRange, history.startDate <= cell.date && cell.date <= history.endDate);
            EXPECT_FALSE(cell.reading);
        }
        EXPECT_TRUE(history.series.empty());
    }
}

TEST(AIQuotaDailyHistoryTest, AcceptsSnapshotsFromTheStartDayToNowOnly)
{
    const Date start = day(11, 16);
    struct Case
    {
        const char *name;
        AIQuotaSnapshot snapshot;
        bool counted;
    };
    // Both ends of the accepted span are inclusive, and each is paired with a reading one second
    // outside it. With 31 days the span opens at midnight on 16 November and closes at kNow, not
    // at the end of today.
    const Case cases[] = {
        {"exactly now", snapshot(kNow, window(5, 300)), true},
        {"a second after now", snapshot(kNow.addingSeconds(1), window(5, 300)), false},
        {"first instant of the start day", snapshot(start, window(5, 300)), true},
        {"a second before the start day", snapshot(start.addingSeconds(-1), window(5, 300)), false},
        {"other provider", snapshot(kNow, window(5, 300), std::nullopt, AIQuotaSource::manual, AIProvider::claude),
         false},
        {"not after 1970", snapshot(Date::fromUnixSeconds(0), window(5, 300)), false},
        {"not finite", snapshot(Date{std::numeric_limits<double>::quiet_NaN()}, window(5, 300)), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AIQuotaDailyHistory history({c.snapshot}, AIProvider::codex, kNow, kCalendar, 31);
        EXPECT_EQ(history.series.size(), c.counted ? 1u : 0u);
        // The grid depends on the range alone, so a rejected snapshot leaves its 35 cells in
        // place.
        EXPECT_EQ(history.days.size(), 35u);
    }
    // Days with windows at 0 % and 100 % are readings; nothing else turns into 0 %.
    const AIQuotaDailyHistory history(
        {snapshot(day(12, 1, 9), window(0, 300)), snapshot(day(12, 2, 9), window(100, 300))}, AIProvider::codex, kNow,
        kCalendar, 31);
    ASSERT_EQ(history.series.size(), 1u);
    // observedDays leaves out the days without a reading, so 2 of the 35 cells remain, in date
    // order.
    const auto observed = history.series[0].observedDays();
    ASSERT_EQ(observed.size(), 2u);
    EXPECT_EQ(observed[0].reading->window.usedPercent, 0);
    EXPECT_EQ(observed[1].reading->window.usedPercent, 100);
}

TEST(AIQuotaDailyHistoryTest, EachDayKeepsTheLatestValidReadingPerDuration)
{
    const Date morning = day(12, 10, 9);
    const Date evening = day(12, 10, 21);
    const AIQuotaDailyHistory history(
        {
            // Given out of order: the evening reading still wins for the 300-minute window.
            snapshot(evening, window(40, 300)),
            snapshot(morning, window(10, 300), window(20, 10080)),
        },
        AIProvider::codex, kNow, kCalendar, 31);
    // Series are ordered with the 300-minute window ahead of the weekly one, although the weekly
    // one came from the earlier snapshot.
    ASSERT_EQ(history.series.size(), 2u);
    EXPECT_EQ(history.series[0].durationMinutes, 300);
    EXPECT_EQ(history.series[0].title(), "5 小时窗口");
    EXPECT_EQ(history.series[1].title(), "每周窗口");
    EXPECT_EQ(readingOn(history, 300, day(12, 10))->window.usedPercent, 40);
    EXPECT_EQ(readingOn(history, 300, day(12, 10))->observedAt, evening);
    // The evening reading has no weekly window: the morning's weekly reading stays.
    EXPECT_EQ(readingOn(history, 10080, day(12, 10))->window.usedPercent, 20);
    EXPECT_FALSE(readingOn(history, 300, day(12, 11)));
    for (const auto &windowSeries : history.series) {
        // A series repeats the history's grid cell for cell, so one index addresses the same day
        // in both. Days without a reading keep their cell.
        ASSERT_EQ(windowSeries.days.size(), history.days.size());
        for (std::size_t i = 0; i < history.days.size(); ++i) {
            EXPECT_EQ(windowSeries.days[i].date, history.days[i].date);
            EXPECT_EQ(windowSeries.days[i].isInRange, history.days[i].isInRange);
            if (windowSeries.days[i].reading) {
                EXPECT_TRUE(windowSeries.days[i].isInRange);
            }
        }
    }
}

TEST(AIQuotaDailyHistoryTest, EqualTimesAreDecidedByTheSourceName)
{
    const Date at = day(12, 12, 10);
    // Both readings share one instant, so time cannot decide between them. The manual reading wins
    // with 70 although it is listed first, so a later place in the input does not override it.
    const AIQuotaDailyHistory history({snapshot(at, window(70, 300), std::nullopt, AIQuotaSource::manual),
                                       snapshot(at, window(10, 300), std::nullopt, AIQuotaSource::localSession)},
                                      AIProvider::codex, kNow, kCalendar, 31);
    const auto reading = readingOn(history, 300, day(12, 12));
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->source, AIQuotaSource::manual);
    EXPECT_EQ(reading->window.usedPercent, 70);
}

TEST(AIQuotaDailyHistoryTest, InvalidWindowsAreDroppedOneByOne)
{
    const Date at = day(12, 12, 10);
    struct Case
    {
        const char *name;
        AIQuotaSnapshot snapshot;
        std::optional<double> expected300;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A reset may coincide with the observation but not precede it. Validity is checked before
    // duplicates are resolved: with 5 and 6 for the same duration the first is kept, but with 500
    // and 6 the invalid 500 is dropped and does not block the 6.
    const Case cases[] = {
        {"over 100", snapshot(at, window(100.5, 300)), std::nullopt},
        {"negative", snapshot(at, window(-1, 300)), std::nullopt},
        {"not a number", snapshot(at, window(nan, 300)), std::nullopt},
        {"reset before the observation", snapshot(at, window(5, 300, at.addingSeconds(-1))), std::nullopt},
        {"reset at the observation", snapshot(at, window(5, 300, at)), 5.0},
        {"same duration twice: first wins", snapshot(at, window(5, 300), window(6, 300)), 5.0},
        {"same duration twice: first invalid", snapshot(at, window(500, 300), window(6, 300)), 6.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AIQuotaDailyHistory history({c.snapshot}, AIProvider::codex, kNow, kCalendar, 31);
        const auto reading = readingOn(history, 300, day(12, 12));
        // ASSERT stops here on a mismatch, so expected300 is known to hold a value wherever it is
        // dereferenced below.
        ASSERT_EQ(reading.has_value(), c.expected300.has_value());
        if (reading) {
            EXPECT_EQ(reading->window.usedPercent, *c.expected300);
        }
    }
    // Durations are bounded too: 0 is too short, and 525601 is one minute more than 365 days (365
    // × 24 × 60 = 525600).
    for (const std::int64_t minutes : {std::int64_t{0}, std::int64_t{525601}}) {
        const AIQuotaDailyHistory history({snapshot(at, window(5, minutes))}, AIProvider::codex, kNow, kCalendar, 31);
        EXPECT_TRUE(history.series.empty());
    }
}

TEST(AIQuotaDailyHistoryTest, SeriesTitlesNameTheDuration)
{
    struct Case
    {
        std::int64_t minutes;
        const char *title;
    };
    // Whole hours are shown as hours, so 300 becomes 5 and 1440 becomes 24 rather than one day. 90
    // is not a multiple of 60 and stays in minutes, while 10080 has a weekly title of its own.
    const Case cases[] = {
        {10080, "每周窗口"}, {300, "5 小时窗口"}, {60, "1 小时窗口"}, {90, "90 分钟窗口"}, {1440, "24 小时窗口"}};
    // The extra parentheses are required, because the preprocessor would otherwise split the
    // macro's arguments at the comma inside the braces.
    for (const auto &c : cases)
        EXPECT_EQ((AIQuotaDailyWindowSeries{c.minutes, {}}.title()), c.title);
}

TEST(AIQuotaDailyHistoryTest, DaysFollowTheCalendarAcrossDaylightSavingChanges)
{
    // Berlin leaves summer time on 25 October 2026: that day has 25 hours.
    const Calendar berlin("Europe/Berlin", 2);
    const Date now = *berlin.date(2026, 10, 28, 12);
    // Seven days ending on 28 October begin on 22 October and so include the long day. Adding
    // 86400 seconds to midnight on the 25th would give 23:00 on that same day, and the hour check
    // below would catch it.
    const AIQuotaDailyHistory history({}, AIProvider::codex, now, berlin, 7);
    ASSERT_FALSE(history.days.empty());
    for (const auto &cell : history.days) {
        const auto components = berlin.components(cell.date);
        EXPECT_EQ(components->hour, 0);
        EXPECT_EQ(components->minute, 0);
    }
    EXPECT_EQ(std::count_if(history.days.begin(), history.days.end(), [](const auto &cell) { return cell.isInRange; }),
              7);
}

TEST(AIDailyTokenHistoryTest, SumsOneProvidersDeduplicatedRecordsPerDay)
{
    // Fixes the fourth argument and defaults to the provider under test, so that a record's id,
    // time and counts stand out.
    const auto record = [](const std::string &id, Date at, AITokenCounts counts,
                           AIProvider provider = AIProvider::claude) {
        return AITokenRecord(id, provider, at, "m", counts);
    };
    // Seven days ending on 16 December open at midnight on the 10th, so "g" counts and "f", one
    // second earlier, does not. "d" belongs to another provider and "e" lies after "now". For
    // today, the copy of "a" with 12 is used once and added to "b": 12 + 5 = 17 and 1 + 5 = 6,
    // then 5 and 5.
    const std::vector<AITokenRecord> records = {
        record("a", day(12, 16, 9), AITokenCounts(10, 1, 0, 0)),
        record("a", day(12, 16, 9, 1), AITokenCounts(12, 1, 0, 0)), // the same exchange read twice
        record("b", day(12, 16, 1), AITokenCounts(5, 5, 5, 5)),
        record("c", day(12, 15, 23, 59, 59), AITokenCounts(1, 0, 0, 0)),
        record("d", day(12, 16, 9), AITokenCounts(100, 0, 0, 0), AIProvider::codex),
        record("e", kNow.addingSeconds(1), AITokenCounts(100, 0, 0, 0)),
        record("f", day(12, 10).addingSeconds(-1), AITokenCounts(100, 0, 0, 0)),
        record("g", day(12, 10), AITokenCounts(3, 0, 0, 0)),
    };
    const auto buckets = AIDailyTokenHistory::buckets(records, AIProvider::claude, kNow, kCalendar, 7);
    // Only days with counted records get an entry: the 10th, 15th and 16th, not all seven.
    ASSERT_EQ(buckets.size(), 3u);
    EXPECT_EQ(buckets.at(kToday), AITokenCounts(17, 6, 5, 5));
    EXPECT_EQ(buckets.at(day(12, 15)), AITokenCounts(1, 0, 0, 0));
    EXPECT_EQ(buckets.at(day(12, 10)), AITokenCounts(3, 0, 0, 0));

    EXPECT_TRUE(AIDailyTokenHistory::buckets(records, AIProvider::claude, kNow, kCalendar, 0).empty());
    EXPECT_TRUE(AIDailyTokenHistory::buckets(records, AIProvider::claude, kNow, kCalendar, 367).empty());

    // A sum beyond the 64-bit range stays at the largest count rather than turning negative.
    const std::int64_t huge = std::numeric_limits<std::int64_t>::max() - 1;
    // The two inputs together exceed the signed 64-bit maximum, where plain addition would be
    // undefined behaviour in C++.
    const auto saturated = AIDailyTokenHistory::buckets(
        {record("x", kNow, AITokenCounts(huge, 0, 0, 0)), record("y", kNow, AITokenCounts(huge, 0, 0, 0))},
        AIProvider::claude, kNow, kCalendar, 1);
    EXPECT_EQ(saturated.at(kToday).input, std::numeric_limits<std::int64_t>::max());
}

} // namespace AIQuotaDailyHistoryTestCases
