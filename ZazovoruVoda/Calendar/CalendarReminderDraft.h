#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/ReminderCountingRule.h"
#include "ZazovoruVoda/Calendar/ReminderDeadlineMode.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <string>

namespace ZazovoruVoda {

/// The entry editor's draft of one reminder: the item being edited and the values its inputs show. `date` carries
/// the due day and `time` the due time (only its hour and minute count), both read in `calendar`, which is the
/// reminder's own zone, never the zone the editor is shown in. Equality covers every field.
struct CalendarReminderDraft
{
    Uuid id;
    ReminderItem item;
    bool creating = false;
    ReminderDeadlineMode deadlineMode = ReminderDeadlineMode::none;
    /// Every new draft starts at ten days.
    std::string deadlineDaysText = "10";
    ReminderCountingRule countingRule;
    /// The day a `days` deadline is counted from.
    Date deadlineAnchor;
    bool hasTime = false;
    Date date;
    Date time;
    Calendar calendar;

    /// A draft of `item`: in `calendar` moved to the due's zone when the item has a due, the due's civil date and
    /// time (12:00 without a time), deadline mode `date`; without a due, `fallbackDate` and mode `none`.
    CalendarReminderDraft(ReminderItem item, bool creating, Date fallbackDate, const Calendar &calendar,
                          Date deadlineAnchor);

    /// True unless the deadline mode is `none`.
    bool hasDeadline() const { return deadlineMode != ReminderDeadlineMode::none; }
    /// Off makes the mode `none`; on keeps `date` or `days` and turns `none` into `date`.
    void setHasDeadline(bool on);

    /// The reminder to save: the due from the deadline mode (none, the civil day of `date`, or the counted day),
    /// the hour and minute of `time` only with `hasTime`, the calendar's zone, `updatedAt` now. Throws
    /// `ReminderError` for an invalid item, including a due whose wall-clock time its zone skips.
    ReminderItem makeItem() const;

    friend bool operator==(const CalendarReminderDraft &, const CalendarReminderDraft &) = default;
};

} // namespace ZazovoruVoda
