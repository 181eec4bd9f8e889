#pragma once

#include "ZazovoruVoda/Calendar/ReminderDue.h"

#include <string>

namespace ZazovoruVoda {

/// One planned reminder notification.
struct ReminderNotification
{
    /// `ReminderNotificationPlan::prefix` followed directly by the reminder's id.
    std::string id;
    /// The reminder's title, shown as the notification's title.
    std::string title;
    /// The reminder's notes, shown as its body; may be empty.
    std::string notes;
    /// When it rings: the wall-clock fields in the due's own zone, hour and minute always present.
    ReminderDue due;

    friend bool operator==(const ReminderNotification &, const ReminderNotification &) = default;
};

} // namespace ZazovoruVoda
