#include "ZazovoruVoda/Calendar/ReminderPreferences.h"

namespace ZazovoruVoda {

ReminderPreferences ReminderPreferences::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return ReminderPreferences{reader.required<bool>("calendarConnected"), reader.required<bool>("remindersConnected"),
                               reader.required<bool>("notificationsEnabled")};
}

Json ReminderPreferences::toJson() const
{
    return Json{{"calendarConnected", calendarConnected},
                {"notificationsEnabled", notificationsEnabled},
                {"remindersConnected", remindersConnected}};
}

} // namespace ZazovoruVoda
