#include "ZazovoruVoda/Calendar/CalendarEventItem.h"

#include <algorithm>

namespace ZazovoruVoda {

bool CalendarEventItem::overlaps(const DateInterval &interval) const
{
    const Date effectiveEnd = std::max(end, start.addingSeconds(1));
    return start < interval.end && effectiveEnd > interval.start;
}

bool CalendarEventItem::occurs(Date day, const Calendar &calendar) const
{
    const auto interval = calendar.dayInterval(day);
    return interval && overlaps(*interval);
}

CalendarEventItem CalendarEventItem::projected(const Calendar &source, const Calendar &target) const
{
    if (!isAllDay || source.timeZoneIdentifier() == target.timeZoneIdentifier())
        return *this;
    CalendarEventItem copy = *this;
    copy.start = dayStart(start, source, target);
    copy.end = dayStart(end, source, target);
    return copy;
}

Date CalendarEventItem::dayStart(Date date, const Calendar &source, const Calendar &target)
{
    Date instant = date;
    if (const auto fields = source.components(date))
        instant = target.date(*fields->year, *fields->month, *fields->day).value_or(date);
    return target.startOfDay(instant).value_or(instant);
}

} // namespace ZazovoruVoda
