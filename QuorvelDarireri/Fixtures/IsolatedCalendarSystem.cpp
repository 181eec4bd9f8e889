#include "QuorvelDarireri/Fixtures/IsolatedCalendarSystem.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"

#include <utility>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

IsolatedCalendarSystem::IsolatedCalendarSystem(CalendarAccess access, std::string saveRefusal,
                                               std::string deleteRefusal)
    : m_access(access), m_saveRefusal(std::move(saveRefusal)), m_deleteRefusal(std::move(deleteRefusal))
{
}

CalendarAccess IsolatedCalendarSystem::authorizationStatus(bool)
{
    return m_access;
}

bool IsolatedCalendarSystem::requestAccess(bool)
{
    ++permissionRequests;
    return false;
}

std::vector<CalendarEventItem> IsolatedCalendarSystem::events(const DateInterval &)
{
    ++reads;
    return {};
}

std::vector<CalendarEventItem> IsolatedCalendarSystem::events(const DateInterval &, const Calendar &)
{
    ++reads;
    return {};
}

std::vector<ReminderItem> IsolatedCalendarSystem::reminders()
{
    ++reads;
    return {};
}

std::vector<ReminderCalendar> IsolatedCalendarSystem::writableReminderCalendars()
{
    return {};
}

ReminderItem IsolatedCalendarSystem::saveReminder(const ReminderItem &, bool)
{
    ++writes;
    throw ReminderError::unavailable(m_saveRefusal);
}

void IsolatedCalendarSystem::deleteReminder(const ReminderItem &)
{
    ++writes;
    throw ReminderError::unavailable(m_deleteRefusal);
}

} // namespace QuorvelDarireri
