#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"

namespace ZazovoruVoda {

std::vector<CalendarEventItem> CalendarSystemProviding::events(const DateInterval &interval, const Calendar &)
{
    return events(interval);
}

std::vector<CalendarSourceDescriptor> CalendarSystemProviding::calendarSources()
{
    return {};
}

std::vector<CalendarSourceDescriptor> CalendarSystemProviding::writableEventCalendars()
{
    return {};
}

CalendarEventItem CalendarSystemProviding::createEvent(const CalendarEventItem &, const Calendar &)
{
    throw ReminderError::unavailable("此来源不支持创建日程。");
}

void CalendarSystemProviding::setStoreChangedHandler(std::function<void()>) {}

} // namespace ZazovoruVoda
