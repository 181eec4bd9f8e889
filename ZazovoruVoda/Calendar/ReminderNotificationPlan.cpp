#include "ZazovoruVoda/Calendar/ReminderNotificationPlan.h"

#include <algorithm>

namespace ZazovoruVoda {
namespace ReminderNotificationPlan {

std::vector<ReminderNotification> pending(const std::vector<ReminderItem> &reminders, Date now, std::int64_t limit)
{
    if (limit <= 0)
        return {};
    struct Planned
    {
        Date fires;
        const ReminderItem *reminder;
    };
    std::vector<Planned> planned;
    for (const auto &reminder : reminders) {
        if (reminder.origin != ReminderOrigin::local || !reminder.notificationsEnabled || reminder.isCompleted ||
            !reminder.due || !reminder.due->hasTime())
            continue;
        // A due whose fields form no instant never rings.
        const auto fires = reminder.due->date();
        if (fires && *fires > now)
            planned.push_back({*fires, &reminder});
    }
    std::stable_sort(planned.begin(), planned.end(),
                     [](const Planned &a, const Planned &b) { return a.fires < b.fires; });
    const std::size_t count = std::min<std::uint64_t>(planned.size(), static_cast<std::uint64_t>(limit));
    std::vector<ReminderNotification> notifications;
    notifications.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ReminderItem &reminder = *planned[i].reminder;
        notifications.push_back({std::string(prefix) + reminder.id, reminder.title, reminder.notes, *reminder.due});
    }
    return notifications;
}

} // namespace ReminderNotificationPlan
} // namespace ZazovoruVoda
