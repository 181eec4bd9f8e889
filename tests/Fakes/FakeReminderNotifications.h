#pragma once

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationPlan.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"

#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVodaTests {

/// A notification centre held in memory: the pending notifications of this program by identifier, of which the
/// reminder schedule is the part whose identifiers begin with the plan's prefix. It can be made to fail.
class FakeReminderNotifications : public ZazovoruVoda::ReminderNotificationProviding
{
public:
    ZazovoruVoda::CalendarAccess access = ZazovoruVoda::CalendarAccess::notDetermined;
    /// What `requestAuthorization` answers (and then sets the access to).
    bool allowsOnRequest = true;
    /// Thrown by the requirements that can fail, when set.
    std::optional<ZazovoruVoda::ReminderError> failure;

    /// Identifiers of every pending notification of this program, reminders or not (device alerts and the like).
    std::vector<std::string> pendingIdentifiers;
    /// The pending reminder notifications, as last handed over.
    std::vector<ZazovoruVoda::ReminderNotification> schedule;
    int replacements = 0;

    ZazovoruVoda::CalendarAccess authorizationStatus() override { return access; }

    bool requestAuthorization() override
    {
        if (failure)
            throw *failure;
        access = allowsOnRequest ? ZazovoruVoda::CalendarAccess::granted : ZazovoruVoda::CalendarAccess::denied;
        return allowsOnRequest;
    }

    void replaceSchedule(const std::vector<ZazovoruVoda::ReminderNotification> &notifications) override
    {
        ++replacements;
        if (failure)
            throw *failure;
        std::erase_if(pendingIdentifiers, [](const std::string &id) {
            return id.starts_with(ZazovoruVoda::ReminderNotificationPlan::prefix);
        });
        for (const auto &notification : notifications)
            pendingIdentifiers.push_back(notification.id);
        schedule = notifications;
    }
};

} // namespace ZazovoruVodaTests
