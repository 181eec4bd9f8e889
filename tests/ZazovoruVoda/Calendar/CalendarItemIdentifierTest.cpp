#include "ZazovoruVoda/Calendar/CalendarItemIdentifier.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Calendar/ReminderQueries.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace ZazovoruVoda;

namespace CalendarItemIdentifierTestCases {

TEST(CalendarItemIdentifierTest, ALaterCreationSortsAfterAnEarlierOne)
{
    const Uuid high = *Uuid::parse("FFFFFFFF-FFFF-4FFF-BFFF-FFFFFFFFFFFF");
    const Uuid low = *Uuid::parse("00000000-0000-4000-8000-000000000000");
    struct Case
    {
        const char *name;
        Date earlier;
        Date later;
    };
    const Date base = Date::fromUnixSeconds(1798439530);
    const Case cases[] = {
        {"a microsecond apart", base, base.addingSeconds(1e-6 * 1.5)},
        {"across a carry of the hexadecimal digits", Date::fromUnixSeconds(0.004095), Date::fromUnixSeconds(0.004096)},
        {"a second apart", base, base.addingSeconds(1)},
        {"years apart", Date::fromUnixSeconds(1e6), base},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The random part never decides between two moments, however it falls.
        EXPECT_LT(creationOrderedItemIdentifier(row.earlier, high), creationOrderedItemIdentifier(row.later, low));
    }
    EXPECT_EQ(creationOrderedItemIdentifier(Date::fromUnixSeconds(1.5), low),
              "000000000016e360-00000000-0000-4000-8000-000000000000");
    // Two made in one microsecond stay apart.
    EXPECT_NE(creationOrderedItemIdentifier(base), creationOrderedItemIdentifier(base));
    // Moments before 1970 or not finite count as 1970, with the same width.
    for (const double seconds : {-5.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(creationOrderedItemIdentifier(Date::fromUnixSeconds(seconds), low).substr(0, 17),
                  "0000000000000000-");
}

// Five events of one time, made one after another, come out of an agenda in the order they were made whatever order
// the store lists them in.
TEST(CalendarItemIdentifierTest, SameTimeEventsMadeOneAfterAnotherReadInTheOrderTheyWereMade)
{
    const Calendar calendar{"Asia/Shanghai"};
    const Date start = Date::fromUnixSeconds(1798423200);
    std::vector<std::string> made;
    for (int round = 0; round < 5; ++round)
        made.push_back(creationOrderedItemIdentifier(start.addingSeconds(-86400 + round * 60.0)) + ":" +
                       std::to_string(static_cast<long long>(start.unixSeconds())));
    std::vector<CalendarAgendaEntry> listed;
    for (const int index : {3, 0, 4, 2, 1}) {
        CalendarEventItem event;
        event.id = made[index];
        event.title = "周会";
        event.start = start;
        event.end = start.addingSeconds(3600);
        listed.push_back(CalendarAgendaEntry::event(event));
    }
    ReminderQueries::sortInAgendaOrder(listed, calendar);
    std::vector<std::string> read;
    for (const CalendarAgendaEntry &entry : listed)
        read.push_back(entry.eventItem()->id);
    EXPECT_EQ(read, made);
}

} // namespace CalendarItemIdentifierTestCases
