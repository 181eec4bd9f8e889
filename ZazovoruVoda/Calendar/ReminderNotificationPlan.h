#pragma once

#include "ZazovoruVoda/Calendar/ReminderItem.h"
#include "ZazovoruVoda/Calendar/ReminderNotification.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// Which local reminders ring as notifications, in which order and under which identifier. A pure computation.
namespace ReminderNotificationPlan {

/// Every pending notification whose identifier begins with it belongs to the reminder schedule.
inline constexpr std::string_view prefix = "quorvel.local-reminder.";

/// The notifications of the open local reminders with notifications on and a timed due that rings strictly after
/// `now` (read in the due's own zone, the machine's zone when the zone is unknown), earliest first, equal instants in
/// input order, at most `limit` of them (none for a limit of 0 or less). Pass the largest integer for all of them.
std::vector<ReminderNotification> pending(const std::vector<ReminderItem> &reminders, Date now, std::int64_t limit);

} // namespace ReminderNotificationPlan
} // namespace ZazovoruVoda
