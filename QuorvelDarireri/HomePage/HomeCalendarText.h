#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The one way the home calendar writes a date: zh_CN, the given calendar and its zone, a fixed pattern.
QString homeDateText(ZazovoruVoda::Date date, const QString &format, const ZazovoruVoda::Calendar &calendar);

/// Sorts events stably by start, then by identifier in ordinal order; nothing else plays a part.
void homeEventOrder(std::vector<ZazovoruVoda::CalendarEventItem> &events);

/// What the home rows need of the workbench's clock: its calendar (display zone, Monday first), the current
/// instant, and the clock text of an instant without seconds.
struct HomeClock
{
    ZazovoruVoda::Calendar calendar;
    ZazovoruVoda::Date now;
    std::function<std::string(ZazovoruVoda::Date)> time;
};

/// The display calendar of the home views: Gregorian in `zone`, Monday first.
ZazovoruVoda::Calendar homeDisplayCalendar(const std::string &zone);

/// An entry's detail line: day word or date, time or "全天", and its source ("今天 18:30 · Quorvel 本机").
std::string homeEntryDetailText(const ZazovoruVoda::CalendarAgendaEntry &entry, const HomeClock &clock);
/// An agenda row's short time: an event's start or a timed reminder's time; "全天" otherwise.
std::string homeAgendaTimeText(const ZazovoruVoda::CalendarAgendaEntry &entry, const HomeClock &clock);

} // namespace QuorvelDarireri
