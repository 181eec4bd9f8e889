/*
 * Checks the agenda queries against a slow reference that rebuilds each list from its definition.
 * Seeded random reminders and events go down three paths: the reference, the query over plain
 * vectors, and the query over indexes prepared beforehand; all three must agree in content and
 * order. The second test fixes by hand the keys an index item holds, since the prepared path
 * depends on them. Reference and queries share the display date and search text helpers, so these
 * tests compare admission and order rather than those helpers.
 */
#include "ZazovoruVoda/Calendar/CalendarAgendaIndex.h"

#include "ZazovoruVoda/Calendar/RandomAgendaEntries.h"
#include "ZazovoruVoda/Calendar/ReminderQueries.h"
#include "ZazovoruVoda/Calendar/ReminderTestSupport.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <gtest/gtest.h>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace CalendarAgendaIndexTestCases {

namespace {

/// NFC through ICU on every call, as the agenda order is defined.
std::string nfc(const std::string &text)
{
    // ICU takes the status as input too and does nothing once it holds a failure, so it has to
    // start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *normalizer = icu::Normalizer2::getNFCInstance(status);
    std::string out;
    icu::StringByteSink<std::string> sink(&out);
    // StringPiece takes a 32-bit length, hence the cast. The sink appends the composed bytes to
    // `out`, and the null argument means that no record of edits is wanted.
    normalizer->normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr,
                              status);
    return out;
}

/// The reminder list by its definition, computed the plain way: admit by filter (and day), then by search, then
/// order stably by display date (none last) and by the composed identifier's bytes.
std::vector<CalendarAgendaEntry> byDefinition(const std::vector<ReminderItem> &reminders,
                                              const std::vector<CalendarEventItem> &events, ReminderFilter filter,
                                              Date day, std::string_view search, const Calendar &calendar)
{
    // Reminders enter the list before events. The stable sort below keeps that order for entries
    // whose date and composed identifier are both equal.
    std::vector<CalendarAgendaEntry> list;
    for (const auto &reminder : reminders) {
        const bool onDay = ReminderQueries::occurs(reminder, day, calendar);
        // The last branch is reached for `completed`, the one filter that admits finished
        // reminders. The other three require an open one; `undated` also requires that there is no
        // due value at all.
        const bool admitted = filter == ReminderFilter::day       ? !reminder.isCompleted && onDay
                              : filter == ReminderFilter::all     ? !reminder.isCompleted
                              : filter == ReminderFilter::undated ? !reminder.isCompleted && !reminder.due
                                                                  : reminder.isCompleted;
        if (admitted)
            list.push_back(CalendarAgendaEntry::reminder(reminder));
    }
    // Events have no completion state or missing date, so the undated and completed lists hold
    // none. Under `all` an event is admitted whatever its day; under `day` it must touch the given
    // day.
    if (filter == ReminderFilter::day || filter == ReminderFilter::all)
        for (const auto &event : events)
            if (filter == ReminderFilter::all || event.occurs(day, calendar))
                list.push_back(CalendarAgendaEntry::event(event));
    const std::string query = Text::trimmed(search);
    // A search of nothing but whitespace trims to empty and must leave the list whole.
    if (!query.empty())
        std::erase_if(list, [&](const CalendarAgendaEntry &entry) {
            // Both sides are folded before the substring test, so a query such as "CAF" can match
            // text written in lower case.
            return Text::folded(entry.searchText()).find(Text::folded(query)) == std::string::npos;
        });
    struct Keyed
    {
        // Infinity stands for "no date", which puts such entries last without a separate case in
        // the comparison.
        double seconds;
        std::string id;
        CalendarAgendaEntry entry;
    };
    std::vector<Keyed> keyed;
    for (auto &entry : list) {
        const auto date = ReminderQueries::displayDate(entry, calendar);
        // A date that is present but not finite is treated like a missing one. A NaN key would
        // make the comparison below inconsistent, and the sort needs a strict weak ordering.
        keyed.push_back(
            {date && date->isFinite() ? date->secondsSinceReferenceDate : std::numeric_limits<double>::infinity(),
             nfc(entry.id()), entry});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.seconds != b.seconds)
            return a.seconds < b.seconds;
        // Compares raw UTF-8 bytes with no locale involved. Two infinite keys count as equal
        // above, so undated entries are ordered by identifier alone.
        return a.id < b.id;
    });
    list.clear();
    for (auto &item : keyed)
        list.push_back(std::move(item.entry));
    return list;
}

/// Identifiers with each entry's sort date: what a failure needs to show.
std::vector<std::string> rows(const std::vector<CalendarAgendaEntry> &entries, const Calendar &calendar)
{
    std::vector<std::string> out;
    for (const auto &entry : entries) {
        const auto date = ReminderQueries::displayDate(entry, calendar);
        // std::to_string prints six decimals, so two rows can look alike while their dates differ
        // slightly. The tests therefore also compare whole entries.
        out.push_back(entry.id() + " @" + (date ? std::to_string(date->secondsSinceReferenceDate) : "none"));
    }
    return out;
}

} // namespace

// Every zone, round, day, filter and search is checked on both query paths against the reference.
TEST(CalendarAgendaIndexTest, PreparedAndPlainQueriesKeepTheDefinedOrderOnSeededRandomEntries)
{
    const ReminderFilter filters[] = {ReminderFilter::day, ReminderFilter::all, ReminderFilter::undated,
                                      ReminderFilter::completed};
    // The padded search has to be trimmed at its ends yet keep its inner space, and the capitals
    // exercise folding.
    const char *const searches[] = {"", "  提醒 1 ", "日程", "CAF"};
    // The seed rises by one each round, from 77001 to 77015 over five zones and three rounds. The
    // trace prints it before the increment, so a failure names the seed that produced it.
    std::uint64_t seed = 77001;
    for (const char *zone :
         {"America/Los_Angeles", "Europe/Berlin", "Australia/Lord_Howe", "Asia/Shanghai", "Pacific/Honolulu"}) {
        const Calendar calendar(zone, 2);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(zone) + ", seed " + std::to_string(seed));
            // The rounds start on 1 March, 1 July and 1 November, so the entries fall in different
            // parts of the year and, in some zones, near a clock change.
            const Date first = *calendar.date(2026, 3 + round * 4, 1);
            RandomAgendaEntries random(seed++, calendar, first, 35);
            const auto reminders = random.reminders(150);
            const auto events = random.events(100);
            // Reminders and events are prepared in separate indexes, each with the other side
            // empty, which is how the prepared query takes them.
            const CalendarAgendaIndex preparedReminders = CalendarAgendaIndex::make(reminders, {}, calendar);
            const CalendarAgendaIndex preparedEvents = CalendarAgendaIndex::make({}, events, calendar);
            for (int pickDay = 0; pickDay < 3; ++pickDay) {
                const Date day = random.dayWithTime(0, 34);
                for (const auto filter : filters)
                    for (const char *search : searches) {
                        const auto expected = byDefinition(reminders, events, filter, day, search, calendar);
                        const auto plain = ReminderQueries::entries(reminders, events, filter, day, search, calendar);
                        // No calendar is passed here: the prepared query has to work with the one
                        // its indexes were made in.
                        const auto prepared =
                            ReminderQueries::entries(preparedReminders, preparedEvents, filter, day, search);
                        EXPECT_EQ(rows(plain, calendar), rows(expected, calendar))
                            << rawValue(filter) << " \"" << search << "\"";
                        // The row comparison gives a readable failure; this one also covers the
                        // fields that the rows leave out.
                        EXPECT_TRUE(plain == expected);
                        EXPECT_EQ(rows(prepared, calendar), rows(expected, calendar))
                            << "prepared, " << rawValue(filter) << " \"" << search << "\"";
                        EXPECT_TRUE(prepared == expected);
                    }
            }
            // Narrowing by origin inside the query must give the same list as dropping the other
            // reminders before the query runs.
            std::vector<ReminderItem> local;
            std::copy_if(reminders.begin(), reminders.end(), std::back_inserter(local),
                         [](const ReminderItem &item) { return item.origin == ReminderOrigin::local; });
            const auto noEvents = CalendarAgendaIndex::make({}, {}, calendar);
            EXPECT_EQ(rows(ReminderQueries::entries(preparedReminders, noEvents, ReminderFilter::all, first, "",
                                                    ReminderOrigin::local),
                           calendar),
                      rows(byDefinition(local, {}, ReminderFilter::all, first, "", calendar), calendar))
                << "narrowed to local reminders";
        }
    }
}

// Covers the three shapes of due value, then an event that ends before it starts, then the
// composing of identifiers.
TEST(CalendarAgendaIndexTest, KeysAreResolvedOnceInTheIndexCalendar)
{
    const Calendar shanghai("Asia/Shanghai", 2);
    struct Case
    {
        const char *name;
        std::optional<ReminderDue> due;
        std::optional<CalendarAgendaIndex::CivilDay> dueDay;
        std::optional<Date> sortDate;
    };
    // In the timed case 20:30 in Berlin on 1 May is 18:30 UTC, which is 02:30 on 2 May in
    // Shanghai, so both the day and the sort date move. The date-only case keeps 1 May although it
    // was written in Berlin.
    const Case cases[] = {
        {"date-only: its own fields, at noon here", dayDue(2026, 5, 1, "Europe/Berlin"),
         CalendarAgendaIndex::CivilDay{2026, 5, 1}, shanghai.date(2026, 5, 1, 12)},
        {"timed in another zone: the instant's day here", timedDue(2026, 5, 1, 20, 30, "Europe/Berlin"),
         CalendarAgendaIndex::CivilDay{2026, 5, 2}, shanghai.date(2026, 5, 2, 2, 30)},
        {"undated: nowhere, after everything", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto item =
            CalendarAgendaIndex::item(CalendarAgendaEntry::reminder(localReminder("r", "t", c.due)), shanghai);
        EXPECT_EQ(item.dueDay, c.dueDay) << c.name;
        EXPECT_EQ(item.sortSeconds,
                  c.sortDate ? c.sortDate->secondsSinceReferenceDate : std::numeric_limits<double>::infinity())
            << c.name;
        // A reminder has no start, marked by NaN. NaN is unequal even to itself, so an equality
        // check could not confirm it.
        EXPECT_TRUE(std::isnan(item.startSeconds)) << c.name;
    }

    const Date start = *shanghai.date(2026, 5, 1, 9);
    const auto instant = CalendarAgendaIndex::item(
        CalendarAgendaEntry::event(CalendarEventItem{"e", "t", "", start, start.addingSeconds(-60), false, "", "", {}}),
        shanghai);
    // The end lies 60 seconds before the start, yet the item occupies one second from its start,
    // so an overlap test still finds it.
    EXPECT_EQ(instant.occupiedEndSeconds, start.addingSeconds(1).secondsSinceReferenceDate)
        << "an event ending before it starts occupies its start";
    EXPECT_TRUE(instant.occupies(start.secondsSinceReferenceDate, start.addingSeconds(3600).secondsSinceReferenceDate));
    // The occupied second is half-open: a range beginning exactly at its end no longer meets it.
    EXPECT_FALSE(instant.occupies(start.addingSeconds(1).secondsSinceReferenceDate,
                                  start.addingSeconds(3600).secondsSinceReferenceDate));

    // The letter e followed by the combining accent U+0301 (bytes CC 81) becomes the single letter
    // U+00E9 (bytes C3 A9). Plain ASCII, as in the next check, comes back unchanged.
    EXPECT_EQ(CalendarAgendaIndex::composed("cafe\xCC\x81"), "caf\xC3\xA9");
    EXPECT_EQ(CalendarAgendaIndex::composed("local:plain-id"), "local:plain-id");
}

} // namespace CalendarAgendaIndexTestCases
