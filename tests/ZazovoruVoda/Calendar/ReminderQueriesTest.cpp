/*
 * Exercises the queries behind a calendar page: placing an entry on the display calendar,
 * filtering and searching, agenda order, the list of upcoming reminders, and the days of a week or
 * month. A fixture supplies one set of reminders and events around 1 May 2026 in Shanghai, and
 * tests that need something else build their own items. Agenda order rests on the display date, so
 * the placement tests come first and a random test later compares the sort with a plain one built
 * on `displayDate`.
 */
#include "ZazovoruVoda/Calendar/ReminderQueries.h"

#include "ZazovoruVoda/Calendar/ReminderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <random>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace ReminderQueriesTestCases {

namespace {

// Uses a fixed offset of +8 hours, so expected dates do not depend on the calendar code under
// test.
Date shanghai(int year, int month, int day, int hour = 0, int minute = 0)
{
    return offsetInstant(8, year, month, day, hour, minute);
}

// Every event gets the same calendar title and the same location. A search for the location
// therefore finds all events, and only title and times tell them apart.
CalendarEventItem event(std::string id, std::string title, Date start, Date end)
{
    return CalendarEventItem{std::move(id), std::move(title),    "", start, end, false, "工作",
                             "三楼会议室",  std::string("cal-1")};
}

ReminderItem completed(ReminderItem item)
{
    item.isCompleted = true;
    return item;
}

std::vector<std::string> ids(const std::vector<CalendarAgendaEntry> &entries)
{
    std::vector<std::string> out;
    for (const auto &entry : entries)
        out.push_back(entry.id());
    return out;
}

/// A small calendar page in Shanghai on Friday 1 May 2026.
class ReminderQueriesTest : public ::testing::Test
{
protected:
    const Calendar calendar{"Asia/Shanghai"};
    const Date day = shanghai(2026, 5, 1, 10);
    // Positions matter here: `withSystemDue` changes index 5 and the timed-reminder test reads
    // index 1. Add new reminders at the end. The two completed ones, one dated and one not, would
    // match the day and undated filters if completion were ignored.
    const std::vector<ReminderItem> reminders = {
        localReminder("groceries", "买菜", dayDue(2026, 5, 1, "Asia/Shanghai")),
        completed(localReminder("done-today", "交水费", timedDue(2026, 5, 1, 9, 0, "Asia/Shanghai"))),
        localReminder("book", "读书"),
        completed(localReminder("old", "旧事")),
        localReminder("tomorrow", "体检", dayDue(2026, 5, 2, "Asia/Shanghai")),
        systemReminder("standup", "站会", std::string("list-1"), std::string("工作")),
    };
    const std::vector<CalendarEventItem> events = {
        event("review", "Design Review", shanghai(2026, 5, 1, 10), shanghai(2026, 5, 1, 11)),
        event("trip", "出差", shanghai(2026, 5, 3, 8), shanghai(2026, 5, 3, 18)),
    };

    // Works on a copy and gives the system reminder a due at 08:00, which puts it ahead of the
    // 10:00 review. Without this it would be undated and would turn up under the undated filter.
    std::vector<ReminderItem> withSystemDue() const
    {
        auto list = reminders;
        list[5].due = timedDue(2026, 5, 1, 8, 0, "Asia/Shanghai");
        return list;
    }
};

} // namespace

// A reminder without a time has no instant of its own. Its year, month and day are read on the
// display calendar and placed at 12:00 there, whatever zone the due names. Converting Shanghai's
// noon instead would show 1 May at 18:00 in Honolulu on 30 April.
TEST_F(ReminderQueriesTest, ADateOnlyReminderFloatsToTheSameDateInEveryZone)
{
    const ReminderItem may1 = localReminder("a", "t", dayDue(2026, 5, 1, "Asia/Shanghai"));
    for (const char *zone : {"Europe/Berlin", "Pacific/Kiritimati", "Pacific/Honolulu", "Asia/Shanghai"}) {
        SCOPED_TRACE(zone);
        const Calendar display(zone);
        const auto noon = display.date(2026, 5, 1, 12, 0);
        ASSERT_TRUE(noon);
        EXPECT_TRUE(ReminderQueries::occurs(may1, *noon, display));
        EXPECT_FALSE(ReminderQueries::occurs(may1, *display.date(2026, 5, 2, 12, 0), display));
        EXPECT_EQ(ReminderQueries::displayDate(CalendarAgendaEntry::reminder(may1), display), noon);
    }
}

// With a time, the due's zone fixes the instant and the display calendar only decides which day
// and hour show it. The same reminder thus occurs on 1 May in Berlin but on 2 May in Kiritimati,
// where 15:30 UTC is 05:30 the next morning.
TEST_F(ReminderQueriesTest, ATimedReminderKeepsItsInstantOnTheDisplayClock)
{
    // 23:30 in Shanghai is 15:30 UTC: 17:30 in Berlin in summer, 16:30 in winter, the next morning in Kiritimati.
    const ReminderItem summer = localReminder("s", "t", timedDue(2026, 5, 1, 23, 30, "Asia/Shanghai"));
    const ReminderItem winter = localReminder("w", "t", timedDue(2026, 1, 10, 23, 30, "Asia/Shanghai"));
    const Calendar berlin("Europe/Berlin");
    const auto summerPlace = ReminderQueries::displayDate(CalendarAgendaEntry::reminder(summer), berlin);
    const auto winterPlace = ReminderQueries::displayDate(CalendarAgendaEntry::reminder(winter), berlin);
    ASSERT_TRUE(summerPlace && winterPlace);
    EXPECT_EQ(berlin.components(*summerPlace)->hour, 17);
    EXPECT_EQ(berlin.components(*winterPlace)->hour, 16);
    EXPECT_TRUE(ReminderQueries::occurs(summer, *berlin.date(2026, 5, 1, 9), berlin));

    const Calendar kiritimati("Pacific/Kiritimati");
    EXPECT_FALSE(ReminderQueries::occurs(summer, *kiritimati.date(2026, 5, 1, 12), kiritimati));
    EXPECT_TRUE(ReminderQueries::occurs(summer, *kiritimati.date(2026, 5, 2, 12), kiritimati));

    EXPECT_FALSE(ReminderQueries::occurs(localReminder("u", "t"), day, calendar)) << "undated";
    EXPECT_EQ(ReminderQueries::displayDate(CalendarAgendaEntry::reminder(localReminder("u", "t")), calendar),
              std::nullopt);
    EXPECT_TRUE(ReminderQueries::occurs(reminders[1], day, calendar)) << "completion plays no part";
}

// Completed reminders appear under the completed filter alone, so "done-today" is missing from the
// day and "old" from the undated list. Events appear under day and all. "groceries" has no time
// and counts as 12:00, which places it after the review at 10:00.
TEST_F(ReminderQueriesTest, EachFilterListsItsRemindersAndEvents)
{
    struct Case
    {
        ReminderFilter filter;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {ReminderFilter::day, {"system:standup", "event:review", "local:groceries"}},
        {ReminderFilter::all,
         {"system:standup", "event:review", "local:groceries", "local:tomorrow", "event:trip", "local:book"}},
        {ReminderFilter::undated, {"local:book"}},
        {ReminderFilter::completed, {"local:done-today", "local:old"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ids(ReminderQueries::entries(withSystemDue(), events, c.filter, day, "", calendar)), c.expected)
            << rawValue(c.filter);
}

// Each query exercises a different part of the matching: full-width letters find the plain title,
// "cafe" finds the accented one, and white space around the text is dropped. Results keep agenda
// order rather than ranking by match.
TEST_F(ReminderQueriesTest, SearchIgnoresCaseDiacriticsAndWidth)
{
    std::vector<CalendarEventItem> withCafe = events;
    withCafe.push_back(event("cafe", "Café", shanghai(2026, 5, 1, 15), shanghai(2026, 5, 1, 16)));
    const auto search = [&](std::string_view text) {
        return ids(ReminderQueries::entries(withSystemDue(), withCafe, ReminderFilter::all, day, text, calendar));
    };
    EXPECT_EQ(search(" \n\t"), search("")) << "a search of white space is no search";
    EXPECT_EQ(search("ＲＥＶＩＥＷ"), std::vector<std::string>{"event:review"});
    EXPECT_EQ(search("cafe"), std::vector<std::string>{"event:cafe"});
    EXPECT_EQ(search("  本机 "), (std::vector<std::string>{"local:groceries", "local:tomorrow", "local:book"}))
        << "the source title is searched";
    // The source title of a system reminder includes its list's title. The events' calendar title
    // is also "工作", but they lack the part before it and do not match.
    EXPECT_EQ(search("提醒事项 · 工作"), std::vector<std::string>{"system:standup"});
    EXPECT_EQ(search("三楼"), (std::vector<std::string>{"event:review", "event:cafe", "event:trip"}))
        << "an event's location is searched";
}

// All four dated entries fall at 12:00 UTC: the event by its start, the reminders because a due
// without a time counts as noon on the display calendar despite its Tokyo zone. Only the tie rule
// is left to order them. The undated pair then follows, ordered by id.
TEST_F(ReminderQueriesTest, AtEqualInstantsEventsComeFirstThenLocalThenSystemReminders)
{
    const Calendar utc("UTC");
    const Date noon = utcInstant(2026, 5, 1, 12);
    std::vector<CalendarAgendaEntry> entries = {
        CalendarAgendaEntry::reminder(systemReminder("aaa", "t")),
        CalendarAgendaEntry::reminder(localReminder("zzz", "t")),
        CalendarAgendaEntry::reminder(localReminder("undated-b", "t")),
        CalendarAgendaEntry::event(event("zzz", "t", noon, noon)),
        CalendarAgendaEntry::reminder(localReminder("undated-a", "t")),
        CalendarAgendaEntry::reminder(localReminder("aaa", "t")),
    };
    // Indexes 0, 1 and 5 are the entries that need a due. The lambda copies the reminder out,
    // dates the copy and returns a new entry before the old one is overwritten.
    for (std::size_t i : {0u, 1u, 5u})
        entries[i] = CalendarAgendaEntry::reminder([&] {
            ReminderItem item = *entries[i].reminderItem();
            item.due = dayDue(2026, 5, 1, "Asia/Tokyo");
            return item;
        }());
    ReminderQueries::sortInAgendaOrder(entries, utc);
    EXPECT_EQ(ids(entries), (std::vector<std::string>{"event:zzz", "local:aaa", "local:zzz", "system:aaa",
                                                      "local:undated-a", "local:undated-b"}));
}

TEST_F(ReminderQueriesTest, IdentifiersCompareByComposedScalarsAndTiesKeepTheirOrder)
{
    // Decomposed "e\u0301" composes to U+00E9, which sorts after "f"; byte order of the decomposed form would not.
    std::vector<CalendarAgendaEntry> entries = {
        CalendarAgendaEntry::reminder(localReminder("e\u0301", "first")),
        CalendarAgendaEntry::reminder(localReminder("f", "t")),
        CalendarAgendaEntry::reminder(localReminder("\u00e9", "second")),
    };
    ReminderQueries::sortInAgendaOrder(entries, calendar);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id(), "local:f");
    EXPECT_EQ(entries[1].title(), "first") << "equal after composition: the given order stays";
    EXPECT_EQ(entries[2].title(), "second");
}

// The ids run against the expected order, so this fails if a missing date is replaced by some
// large but finite one that 31 December 9999 exceeds, or if ids are compared first.
TEST_F(ReminderQueriesTest, UndatedEntriesFollowEveryDatedOneEvenInTheFarFuture)
{
    std::vector<CalendarAgendaEntry> entries = {
        CalendarAgendaEntry::reminder(localReminder("a-undated", "t")),
        CalendarAgendaEntry::reminder(localReminder("z-late", "t", dayDue(9999, 12, 31, "UTC"))),
    };
    ReminderQueries::sortInAgendaOrder(entries, calendar);
    EXPECT_EQ(ids(entries), (std::vector<std::string>{"local:z-late", "local:a-undated"}));
}

// Keys are worked out a day at a time: on random entries across zones, clock changes, skipped and repeated times and
// dates that do not exist, the order is that of each entry's own display date.
TEST_F(ReminderQueriesTest, SortsByEachEntrysDisplayDateAcrossZonesAndClockChanges)
{
    const char *const zones[] = {"Asia/Shanghai",  "Europe/Berlin",       "America/New_York",
                                 "America/Havana", "Australia/Lord_Howe", "UTC"};
    // The fixed seed repeats the same entries on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (const char *display : zones) {
        const Calendar shown(display);
        std::vector<CalendarAgendaEntry> entries;
        for (int i = 0; i < 600; ++i) {
            const std::string zone = zones[random() % std::size(zones)];
            // March, April, October and November of 2026 hold every zone's clock changes.
            const int month = std::array{3, 4, 10, 11}[random() % 4];
            // Days reach 31, so April and November also get dates that do not exist. Such a due
            // has to sort just as `displayDate` places it, including when that gives nothing.
            const int day = 1 + int(random() % 31);
            // 300 possible ids for 600 entries force duplicates, which bring the tie rules into
            // play.
            const std::string id = "r" + std::to_string(random() % 300);
            switch (random() % 4) {
            case 0:
                entries.push_back(
                    CalendarAgendaEntry::reminder(localReminder(id, "t", dayDue(2026, month, day, zone))));
                break;
            case 1: {
                ReminderDue due = dayDue(2026, month, day, zone);
                due.hour = random() % 24;
                due.minute = random() % 2 ? 30 : 0;
                entries.push_back(CalendarAgendaEntry::reminder(localReminder(id, "t", due)));
                break;
            }
            case 2:
                entries.push_back(CalendarAgendaEntry::reminder(localReminder(id, "t")));
                break;
            default: {
                // The day is capped at 28 because the result is dereferenced at once: 31 April or
                // 31 November must not get here, unlike in the reminder cases above.
                const Date start = *Calendar(zone).date(2026, month, std::min(day, 28), random() % 24, 0);
                entries.push_back(CalendarAgendaEntry::event(event(id, "t", start, start.addingSeconds(3600))));
            }
            }
        }
        std::vector<CalendarAgendaEntry> expected = entries;
        // States the order the slow way: display date first, with none counting as infinitely
        // late, then the composed id. The stable sort leaves full ties in input order, so the
        // comparison of whole entries below also checks stability.
        std::stable_sort(expected.begin(), expected.end(), [&shown](const auto &a, const auto &b) {
            const auto da = ReminderQueries::displayDate(a, shown);
            const auto db = ReminderQueries::displayDate(b, shown);
            const double sa = da ? da->secondsSinceReferenceDate : std::numeric_limits<double>::infinity();
            const double sb = db ? db->secondsSinceReferenceDate : std::numeric_limits<double>::infinity();
            if (sa != sb)
                return sa < sb;
            return CalendarAgendaIndex::composed(a.id()) < CalendarAgendaIndex::composed(b.id());
        });
        ReminderQueries::sortInAgendaOrder(entries, shown);
        EXPECT_EQ(entries, expected) << display;
    }
}

// Order goes by instant, then by creation time. 01:00 UTC and 09:00 in Shanghai are the same
// instant, so the creation dates 10, 20 and 30 decide between "utc", "same-earlier" and
// "same-later". The completed reminder from 2020 would lead if it were not filtered out, and the
// undated one fills a place only after all dated ones.
TEST_F(ReminderQueriesTest, UpcomingListsTheNextOpenRemindersByTheirOwnInstant)
{
    ReminderItem tokyoNine = localReminder("tokyo", "t", timedDue(2026, 5, 1, 9, 0, "Asia/Tokyo")); // 00:00 UTC
    ReminderItem utcOne = localReminder("utc", "t", timedDue(2026, 5, 1, 1, 0, "UTC"));
    ReminderItem sameLater = localReminder("same-later", "t", timedDue(2026, 5, 1, 1, 0, "UTC"));
    ReminderItem sameEarlier = localReminder("same-earlier", "t", timedDue(2026, 5, 1, 9, 0, "Asia/Shanghai"));
    utcOne.createdAt = Date{10};
    sameLater.createdAt = Date{30};
    sameEarlier.createdAt = Date{20};
    const std::vector<ReminderItem> list = {localReminder("undated", "t"),
                                            sameLater,
                                            utcOne,
                                            completed(localReminder("done", "t", dayDue(2020, 1, 1, "UTC"))),
                                            tokyoNine,
                                            sameEarlier};
    const auto namesOf = [](const std::vector<ReminderItem> &items) {
        std::vector<std::string> names;
        for (const auto &item : items)
            names.push_back(item.id);
        return names;
    };
    EXPECT_EQ(namesOf(ReminderQueries::upcoming(list, 5)),
              (std::vector<std::string>{"tokyo", "utc", "same-earlier", "same-later", "undated"}));
    EXPECT_EQ(namesOf(ReminderQueries::upcoming(list, 2)), (std::vector<std::string>{"tokyo", "utc"}));
    // A limit above the number of reminders returns what there is.
    EXPECT_EQ(ReminderQueries::upcoming({utcOne, tokyoNine, sameLater}, 5).size(), 3u);
    EXPECT_TRUE(ReminderQueries::upcoming(list, 0).empty());
    EXPECT_TRUE(ReminderQueries::upcoming(list, -1).empty());
}

// Sunday 8 March at 23:59 still belongs to the week that began on Monday 2 March, while Monday 9
// March at 00:00 opens the next one. Each result is a midnight, even when the given date lies late
// in the day. The second check passes a different first weekday and expects the same seven days.
TEST_F(ReminderQueriesTest, AWeekRunsFromMondayToSunday)
{
    struct Case
    {
        const char *name;
        Date containing;
        int firstDay; // of March 2026
    };
    const Case cases[] = {
        {"Sunday", shanghai(2026, 3, 8, 23, 59), 2},
        {"Monday", shanghai(2026, 3, 9), 9},
        {"Wednesday", shanghai(2026, 3, 11, 12), 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Date> expected;
        for (int i = 0; i < 7; ++i)
            expected.push_back(shanghai(2026, 3, c.firstDay + i));
        EXPECT_EQ(ReminderQueries::weekDays(c.containing, calendar), expected);
        EXPECT_EQ(ReminderQueries::weekDays(c.containing, Calendar("Asia/Shanghai", 1)), expected)
            << "whatever the calendar's own first weekday";
    }
}

// Clocks change at 02:00 on Sunday 29 March, after that day's midnight, so all seven midnights lie
// at UTC+1. That makes 00:00 in Berlin 23:00 UTC on the day before.
TEST_F(ReminderQueriesTest, AWeekAcrossADaylightSavingChangeHoldsItsMidnights)
{
    const Calendar berlin("Europe/Berlin", 2);
    const auto days = ReminderQueries::weekDays(utcInstant(2026, 3, 27, 12), berlin);
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days.front(), utcInstant(2026, 3, 22, 23)); // Monday 23 March, CET
    EXPECT_EQ(days.back(), utcInstant(2026, 3, 28, 23));  // Sunday 29 March, still 00:00 CET
    for (const Date d : days)
        EXPECT_EQ(berlin.components(d)->hour, 0);
}

// The grid runs from the Monday on or before the first of the month to the Sunday on or after its
// last day, so its length is a multiple of seven and varies with the month. Callers cannot count
// on a fixed number of rows.
TEST_F(ReminderQueriesTest, AMonthGridCoversWholeWeeks)
{
    // February 2021 starts on a Monday and has 28 days: exactly four weeks.
    const auto february = ReminderQueries::monthDays(shanghai(2021, 2, 14), calendar);
    ASSERT_EQ(february.size(), 28u);
    EXPECT_EQ(february.front(), shanghai(2021, 2, 1));
    EXPECT_EQ(february.back(), shanghai(2021, 2, 28));

    // March 2026 starts on a Sunday and has 31 days: six weeks from Monday 23 February to Sunday 5 April.
    const auto march = ReminderQueries::monthDays(shanghai(2026, 3, 31, 23), calendar);
    ASSERT_EQ(march.size(), 42u);
    EXPECT_EQ(march.front(), shanghai(2026, 2, 23));
    // Six days of February, the 23rd to the 28th, come before 1 March. With 31 days of March and 5
    // of April that makes 42.
    EXPECT_EQ(march[6], shanghai(2026, 3, 1));
    EXPECT_EQ(march.back(), shanghai(2026, 4, 5));

    // June 2026 starts on a Monday and has 30 days: five weeks.
    EXPECT_EQ(ReminderQueries::monthDays(shanghai(2026, 6, 1), calendar).size(), 35u);
    // An instant too far away for the calendar gives an empty list rather than an exception.
    EXPECT_TRUE(ReminderQueries::monthDays(Date{1e20}, calendar).empty());
}

} // namespace ReminderQueriesTestCases
