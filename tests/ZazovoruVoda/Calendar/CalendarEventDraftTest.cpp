/*
 * Checks how an event draft picks its default times, how it turns into an event, and which drafts
 * it refuses. A fixture supplies one valid draft with a fixed current time, so no result depends
 * on the real clock. Tests edit its public fields and call `event()`, which works from the values
 * at that moment and either returns an item or throws a `ReminderError`.
 */
#include "ZazovoruVoda/Calendar/CalendarEventDraft.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace CalendarEventDraftTestCases {

namespace {

Date shanghai(int year, int month, int day, int hour = 0, int minute = 0)
{
    return offsetInstant(8, year, month, day, hour, minute);
}

// Written in lower case on purpose or not, it shows up in upper case as the identifier of the
// finished event.
const Uuid kId = *Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");

/// A draft in Shanghai for Monday 2026-03-09, made on that day at 14:37.
class CalendarEventDraftTest : public ::testing::Test
{
protected:
    // The title, notes and calendar identifier carry stray whitespace so that the tests can tell
    // which of them get trimmed. The wanted day is given as 08:00, a time that must not turn up as
    // the start.
    CalendarEventDraft draft{kId,
                             "  周会 ",
                             " 议程 \n",
                             shanghai(2026, 3, 9, 8),
                             Calendar("Asia/Shanghai"),
                             std::string(" cal-1 "),
                             shanghai(2026, 3, 9, 14, 37)};
};

} // namespace

TEST_F(CalendarEventDraftTest, ANewEventForTodayStartsAtTheCurrentHour)
{
    // 14:37 is cut down to the full hour, not rounded up to 15:00, and the end follows one hour
    // later.
    EXPECT_EQ(draft.start, shanghai(2026, 3, 9, 14));
    EXPECT_EQ(draft.end, shanghai(2026, 3, 9, 15));
    EXPECT_FALSE(draft.isAllDay);
    // The constructor stores the identifier exactly as given, spaces included.
    EXPECT_EQ(draft.calendarID, " cal-1 ");
    EXPECT_EQ(draft.calendar(), Calendar("Asia/Shanghai"));
}

TEST_F(CalendarEventDraftTest, ANewEventForAnotherDayStartsAtNine)
{
    // The wanted day arrives as 23:50, but its time of day is ignored: only the date counts, and
    // the start becomes 09:00.
    const CalendarEventDraft tomorrow(kId, "周会", "", shanghai(2026, 3, 10, 23, 50), Calendar("Asia/Shanghai"),
                                      std::nullopt, shanghai(2026, 3, 9, 14, 37));
    EXPECT_EQ(tomorrow.start, shanghai(2026, 3, 10, 9));
    EXPECT_EQ(tomorrow.end, shanghai(2026, 3, 10, 10));
    // "Today" is judged in the draft's calendar: 14:37 in Shanghai is still 8 March in New York.
    const CalendarEventDraft newYork(kId, "周会", "", shanghai(2026, 3, 9, 8), Calendar("America/New_York"),
                                     std::nullopt, shanghai(2026, 3, 9, 14, 37));
    // The wanted day, 08:00 on 9 March in Shanghai, is 20:00 on 8 March in New York. The current
    // time is 02:37 on 9 March there, so the two dates differ and the nine o'clock rule applies.
    EXPECT_EQ(newYork.start, offsetInstant(-4, 2026, 3, 8, 9)) << "8 March 09:00 EDT";
}

TEST_F(CalendarEventDraftTest, EventCarriesTheTrimmedTextsAndTheUntouchedCalendarId)
{
    const CalendarEventItem made = draft.event();
    // The calendar identifier is an opaque key and keeps its spaces, while the title and notes
    // lose theirs.
    EXPECT_EQ(made, (CalendarEventItem{"0F8FAD5B-D9CB-469F-A165-70867728950E", "周会", "议程", shanghai(2026, 3, 9, 14),
                                       shanghai(2026, 3, 9, 15), false, "", "", std::string(" cal-1 ")}));
}

TEST_F(CalendarEventDraftTest, AnAllDayEventCoversWholeDaysOfItsCalendar)
{
    // The end is earlier than the start by the clock but on the same day. A timed draft like this
    // would be refused; an all-day one compares dates only.
    draft.isAllDay = true;
    draft.start = shanghai(2026, 3, 9, 15);
    draft.end = shanghai(2026, 3, 9, 10);
    CalendarEventItem made = draft.event();
    EXPECT_EQ(made.start, shanghai(2026, 3, 9)) << "Monday to Monday";
    // The stored end is exclusive: it is the midnight after the last day covered, so a single day
    // runs from 9 to 10 March.
    EXPECT_EQ(made.end, shanghai(2026, 3, 10));
    EXPECT_TRUE(made.isAllDay);

    draft.end = shanghai(2026, 3, 11, 9);
    made = draft.event();
    EXPECT_EQ(made.start, shanghai(2026, 3, 9));
    EXPECT_EQ(made.end, shanghai(2026, 3, 12)) << "Monday to Wednesday ends at Thursday's midnight";
}

// Checks run in the order title, calendar, times, and the first failure decides the message. The
// second case breaks two rules at once to pin that order.
TEST_F(CalendarEventDraftTest, RefusesAnEventTheSystemCouldNotSaveInTheSetOrder)
{
    struct Case
    {
        const char *name;
        std::function<void(CalendarEventDraft &)> change;
        const char *message;
    };
    // Times have separate rules: an all-day draft fails only if its end date is earlier, while a
    // timed one already fails when end and start are equal.
    const Case cases[] = {
        {"blank title", [](auto &d) { d.title = " \n"; }, "请先填写日程标题。"},
        {"blank title comes before a missing calendar",
         [](auto &d) {
             d.title = "";
             d.calendarID = std::nullopt;
         },
         "请先填写日程标题。"},
        {"no calendar", [](auto &d) { d.calendarID = std::nullopt; }, "请选择保存日程的日历。"},
        {"empty calendar id", [](auto &d) { d.calendarID = ""; }, "请选择保存日程的日历。"},
        {"all-day ending on an earlier day",
         [](auto &d) {
             d.isAllDay = true;
             d.end = shanghai(2026, 3, 8, 23);
         },
         "结束日期不能早于开始日期。"},
        {"equal start and end", [](auto &d) { d.end = d.start; }, "结束时间须晚于开始时间。"},
        {"end before start", [](auto &d) { d.end = d.start.addingSeconds(-60); }, "结束时间须晚于开始时间。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes its own copy, so one broken field cannot leak into the next case.
        CalendarEventDraft changed = draft;
        c.change(changed);
        try {
            (void)changed.event();
            // Reached only if no exception was thrown; without it an accepted draft would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const ReminderError &error) {
            EXPECT_EQ(error, ReminderError::invalid(c.message));
        }
    }
}

TEST_F(CalendarEventDraftTest, EqualityIncludesTheCalendar)
{
    const CalendarEventDraft same(kId, "  周会 ", " 议程 \n", shanghai(2026, 3, 9, 8), Calendar("Asia/Shanghai"),
                                  std::string(" cal-1 "), shanghai(2026, 3, 9, 14, 37));
    EXPECT_EQ(draft, same);
    // Same zone and same fields; only the second calendar argument differs, and that alone must
    // make the drafts unequal.
    const CalendarEventDraft otherCalendar(kId, "  周会 ", " 议程 \n", shanghai(2026, 3, 9, 8),
                                           Calendar("Asia/Shanghai", 2), std::string(" cal-1 "),
                                           shanghai(2026, 3, 9, 14, 37));
    EXPECT_NE(draft, otherCalendar);
}

} // namespace CalendarEventDraftTestCases
