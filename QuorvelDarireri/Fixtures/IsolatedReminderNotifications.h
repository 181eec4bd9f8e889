#pragma once

#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The reminder notification service of an isolated check stack: it never reaches the desktop, reports the access
/// it was made with, answers a request as it was told, counts every request and every non-empty schedule, and keeps
/// the schedule it was handed last. The calendar model calls it on its worker, hence the lock and the atomics.
class IsolatedReminderNotifications final : public ZazovoruVoda::ReminderNotificationProviding
{
public:
    explicit IsolatedReminderNotifications(
        ZazovoruVoda::CalendarAccess access = ZazovoruVoda::CalendarAccess::notDetermined,
        bool grantsOnRequest = false);

    std::atomic<int> permissionRequests = 0;
    std::atomic<int> nonemptyDeliveries = 0;

    ZazovoruVoda::CalendarAccess authorizationStatus() override;
    bool requestAuthorization() override;
    void replaceSchedule(const std::vector<ZazovoruVoda::ReminderNotification> &notifications) override;

    /// The notifications of the schedule handed last.
    std::size_t pendingCount();
    /// Their titles, in the schedule's order.
    std::vector<std::string> pendingTitles();

private:
    ZazovoruVoda::CalendarAccess m_access;
    bool m_grantsOnRequest;
    std::mutex m_mutex;
    std::vector<ZazovoruVoda::ReminderNotification> m_pending;
};

} // namespace QuorvelDarireri
