#pragma once

#include "QuorvelDarireri/CalendarPage/WorkbenchCalendarDayButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCivilDay.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Calendar/CalendarMonthAgenda.h"

#include <vector>

namespace QuorvelDarireri {

class CalendarModel;

/// One day of the page's month grid: gathers from the model what the day button draws (selection, the displayed
/// month, the civil line, one marker per entry) with its accessibility text and identifier. A day outside the
/// displayed month has no entries; a click selects the day through the model.
struct CalendarDayCell
{
    /// The day button's values for `date`, given the day's agenda (ignored outside the displayed month).
    static WorkbenchCalendarDayButton::Day make(const CalendarModel &model, ZazovoruVoda::Date date,
                                                const ZazovoruVoda::Calendar &calendar,
                                                const std::vector<ZazovoruVoda::CalendarAgendaEntry> &entries);
    /// The same from the month agenda's own list, without copying its entries.
    static WorkbenchCalendarDayButton::Day make(const CalendarModel &model, ZazovoruVoda::Date date,
                                                const ZazovoruVoda::Calendar &calendar,
                                                const ZazovoruVoda::CalendarMonthAgenda::List &entries);
    /// "6月19日，端午节 · 放假，2 项安排".
    static QString accessibilityText(ZazovoruVoda::Date date, const ZazovoruVoda::Calendar &calendar,
                                     const WorkbenchCivilDay &civil, std::size_t entryCount);
    /// "qz.calendar.day.2026-06-15", the day in the model's calendar.
    static QString identifier(ZazovoruVoda::Date date, const ZazovoruVoda::Calendar &calendar);
};

} // namespace QuorvelDarireri
