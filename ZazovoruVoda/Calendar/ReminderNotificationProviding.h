#pragma once

#include "ZazovoruVoda/Calendar/CalendarAccess.h"
#include "ZazovoruVoda/Calendar/ReminderNotification.h"

#include <vector>

namespace ZazovoruVoda {

/// The user-notification centre as the reminder schedule sees it. The application implements it over
/// org.freedesktop.Notifications; tests use fakes. The calls may block; the owner makes them one at a time.
class ReminderNotificationProviding
{
public:
    virtual ~ReminderNotificationProviding() = default;

    /// Whether this program may post notifications.
    virtual CalendarAccess authorizationStatus() = 0;
    /// Asks the user for alert and sound permission; true when allowed. May throw.
    virtual bool requestAuthorization() = 0;
    /// Replaces every pending reminder notification of this program (those whose identifier begins with
    /// `ReminderNotificationPlan::prefix`) by exactly `notifications`, one pending notification per element,
    /// identified by its `id` and due at its `due`. The caller passes the complete schedule each time; an empty list
    /// clears it. May throw.
    virtual void replaceSchedule(const std::vector<ReminderNotification> &notifications) = 0;
};

} // namespace ZazovoruVoda
