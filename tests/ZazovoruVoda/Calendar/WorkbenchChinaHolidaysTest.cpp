/*
 * Pins the built-in table of 2026 Chinese public holidays and make-up working days, its lookup by
 * text key and its JSON form. The expected table is built a second time here from day ranges, so
 * an intended change to the data has to be made in both places. The lookup cases then cover four
 * outcomes: a recorded day, no special arrangement, a year that is not included and an invalid
 * date. The other tests check the version and source strings, use from several threads at once and
 * the refusal of incomplete JSON.
 */
#include "ZazovoruVoda/Calendar/WorkbenchChinaHolidays.h"

#include "ZazovoruVoda/Foundation/CodingError.h"

#include "Support/CalendarPrinting.h"

#include <gtest/gtest.h>

#include <thread>

namespace ZazovoruVoda {
namespace WorkbenchChinaHolidaysTestCases {

using Kind = WorkbenchHolidayLookup::Kind;

WorkbenchHoliday dayOff(const char *key, const char *name)
{
    return {key, name, WorkbenchHolidayKind::holiday};
}

WorkbenchHoliday makeup(const char *key, const char *name)
{
    return {key, name, WorkbenchHolidayKind::workingDay};
}

TEST(WorkbenchChinaHolidaysTest, TableHoldsExactlyThe2026Arrangement)
{
    std::map<std::string, WorkbenchHoliday, std::less<>> expected;
    // Expands an inclusive range of days within one month into one entry per day, so period("元旦",
    // 1, 1, 3) adds 2026-01-01, 2026-01-02 and 2026-01-03.
    const auto period = [&](const char *name, int month, int first, int last) {
        for (int day = first; day <= last; ++day) {
            // Ten characters and the terminator fit with room to spare. Month and day are
            // zero-padded because entries are matched by the exact key text.
            char key[16];
            std::snprintf(key, sizeof key, "2026-%02d-%02d", month, day);
            expected.emplace(key, dayOff(key, name));
        }
    };
    period("元旦", 1, 1, 3);
    period("春节", 2, 15, 23);
    period("清明节", 4, 4, 6);
    period("劳动节", 5, 1, 5);
    period("端午节", 6, 19, 21);
    period("中秋节", 9, 25, 27);
    period("国庆节", 10, 1, 7);
    for (const auto &day : {makeup("2026-01-04", "元旦调休上班"), makeup("2026-02-14", "春节调休上班"),
                            makeup("2026-02-28", "春节调休上班"), makeup("2026-05-09", "劳动节调休上班"),
                            makeup("2026-09-20", "国庆节调休上班"), makeup("2026-10-10", "国庆节调休上班")})
        expected.emplace(day.dayKey, day);

    // The ranges give 3 + 9 + 3 + 5 + 3 + 3 + 7 = 33 days off, and six make-up days bring the
    // total to 39. emplace silently skips a key that is already present, so overlapping ranges
    // would show up here as a smaller count.
    ASSERT_EQ(expected.size(), 39u);
    EXPECT_EQ(WorkbenchChinaHolidays::entries(), expected);
    for (const auto &[key, holiday] : expected)
        EXPECT_EQ(WorkbenchChinaHolidays::lookup(key), WorkbenchHolidayLookup::recorded(holiday)) << key;
}

TEST(WorkbenchChinaHolidaysTest, Provenance)
{
    EXPECT_EQ(WorkbenchChinaHolidays::dataVersion, "CN-2026-2025-11-04.1");
    EXPECT_EQ(WorkbenchChinaHolidays::includedYears(), std::set<int>{2026});
    EXPECT_EQ(WorkbenchChinaHolidays::sourceTitle,
              "国务院办公厅关于2026年部分节假日安排的通知 · 国办发明电〔2025〕7号");
    // Both addresses are compared by prefix alone, so a changed path does not fail this test.
    EXPECT_TRUE(WorkbenchChinaHolidays::sourceURL.starts_with("https://www.gov.cn/"));
    EXPECT_TRUE(WorkbenchChinaHolidays::verifiedMirrorURL.starts_with("https://"));
}

struct LookupCase
{
    const char *name;
    std::string key;
    WorkbenchHolidayLookup expected;
};

TEST(WorkbenchChinaHolidaysTest, Lookup)
{
    // A text that names no real day is invalid even when its year is covered, while a real day of
    // another year is reported as not included. So 2026-02-29 gives invalidDate, but 2028-02-29
    // exists and gives yearNotIncluded.
    const LookupCase cases[] = {
        {"national day", "2026-10-01", WorkbenchHolidayLookup::recorded(dayOff("2026-10-01", "国庆节"))},
        {"national day make-up", "2026-10-10",
         WorkbenchHolidayLookup::recorded(makeup("2026-10-10", "国庆节调休上班"))},
        {"spring festival first day", "2026-02-15", WorkbenchHolidayLookup::recorded(dayOff("2026-02-15", "春节"))},
        {"spring festival last day", "2026-02-23", WorkbenchHolidayLookup::recorded(dayOff("2026-02-23", "春节"))},
        {"day after the national day week", "2026-10-08", WorkbenchHolidayLookup::noSpecialArrangement()},
        {"ordinary Saturday", "2026-01-10", WorkbenchHolidayLookup::noSpecialArrangement()},
        {"day after spring festival", "2026-02-24", WorkbenchHolidayLookup::noSpecialArrangement()},
        {"last day of the year", "2026-12-31", WorkbenchHolidayLookup::noSpecialArrangement()},
        {"leap day of a later year", "2028-02-29", WorkbenchHolidayLookup::yearNotIncluded()},
        {"following year", "2027-01-01", WorkbenchHolidayLookup::yearNotIncluded()},
        {"previous year", "2025-12-31", WorkbenchHolidayLookup::yearNotIncluded()},
        {"day the month lacks", "2026-02-30", WorkbenchHolidayLookup::invalidDate()},
        {"month 13", "2026-13-01", WorkbenchHolidayLookup::invalidDate()},
        {"day 0", "2026-01-00", WorkbenchHolidayLookup::invalidDate()},
        {"not a leap year", "2026-02-29", WorkbenchHolidayLookup::invalidDate()},
        {"single-digit month, nine characters", "2026-1-01", WorkbenchHolidayLookup::invalidDate()},
        {"slashes", "2026/01/01", WorkbenchHolidayLookup::invalidDate()},
        {"letters", "abcd-ef-gh", WorkbenchHolidayLookup::invalidDate()},
        {"empty", "", WorkbenchHolidayLookup::invalidDate()},
        {"year 0", "0000-01-01", WorkbenchHolidayLookup::invalidDate()},
        {"trailing space", "2026-10-01 ", WorkbenchHolidayLookup::invalidDate()},
        {"four numbers", "2026-10-01-1", WorkbenchHolidayLookup::invalidDate()},
        {"full-width digits", "２０２６-１０-０１", WorkbenchHolidayLookup::invalidDate()},
        // Ten characters that form a valid covered day in another spelling: no entry matches the text itself.
        {"empty segment, ten characters", "2026--1-01", WorkbenchHolidayLookup::noSpecialArrangement()},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(WorkbenchChinaHolidays::lookup(testCase.key), testCase.expected) << testCase.name;
}

TEST(WorkbenchChinaHolidaysTest, FirstUseFromSeveralThreadsBuildsOneTable)
{
    // Sized before the threads start, so each thread writes its own element and nothing
    // reallocates; that is why no lock is needed.
    std::vector<const void *> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < seen.size(); ++index)
        threads.emplace_back([&seen, index] { seen[index] = &WorkbenchChinaHolidays::entries(); });
    // Joining must come before the results are read, and before the thread objects are destroyed,
    // since destroying a joinable std::thread ends the process.
    for (auto &thread : threads)
        thread.join();
    // Equal addresses show that every thread was handed the same table object, not merely equal
    // contents.
    for (const void *table : seen)
        EXPECT_EQ(table, seen.front());
    EXPECT_EQ(WorkbenchChinaHolidays::entries().size(), 39u);
}

TEST(WorkbenchChinaHolidaysTest, HolidayJson)
{
    const WorkbenchHoliday holiday = makeup("2026-10-10", "国庆节调休上班");
    const Json json = holiday.toJson();
    EXPECT_EQ(json, Json::parse(R"({"dayKey":"2026-10-10","name":"国庆节调休上班","kind":"workingDay"})"));
    EXPECT_EQ(decodeJson<WorkbenchHoliday>(json), holiday);

    // Each text breaks one rule: a missing key, an unknown kind, a null kind or a number where the
    // day key must be text.
    const char *const refused[] = {
        R"({"name":"国庆节","kind":"holiday"})",
        R"({"dayKey":"2026-10-01","kind":"holiday"})",
        R"({"dayKey":"2026-10-01","name":"国庆节"})",
        R"({"dayKey":"2026-10-01","name":"国庆节","kind":"festival"})",
        R"({"dayKey":"2026-10-01","name":"国庆节","kind":null})",
        R"({"dayKey":20261001,"name":"国庆节","kind":"holiday"})",
    };
    for (const char *text : refused)
        EXPECT_THROW(decodeJson<WorkbenchHoliday>(Json::parse(text)), DecodingError) << text;
}

} // namespace WorkbenchChinaHolidaysTestCases
} // namespace ZazovoruVoda
