#pragma once

#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The reminder notification service of an isolated check, test or benchmark stack: it never reaches the desktop,
/// reports the access it was made with, answers a request as it was told, counts every request, every schedule and
/// every non-empty one, and keeps the schedule it was handed last. A clear (an empty schedule) can be held: armed
/// with `armClearHold`, the next clear waits in `replaceSchedule` until `releaseClear` lets it go. The calendar
/// model calls it on its worker, hence the lock and the atomics.
class IsolatedReminderNotifications final : public ZazovoruVoda::ReminderNotificationProviding
{
public:
    /// `heldClearFailure` is what a held clear throws when it is released failing; without one it throws a
    /// `ReminderError`.
    explicit IsolatedReminderNotifications(
        ZazovoruVoda::CalendarAccess access = ZazovoruVoda::CalendarAccess::notDetermined, bool grantsOnRequest = false,
        std::exception_ptr heldClearFailure = nullptr);

    std::atomic<int> permissionRequests = 0;
    std::atomic<int> nonemptyDeliveries = 0;

    ZazovoruVoda::CalendarAccess authorizationStatus() override;
    bool requestAuthorization() override;
    /// A non-empty schedule is taken at once. An empty one is held while `holdClear` is set: it marks
    /// `clearEntered` and waits; released normally it empties the schedule, released failing it throws and leaves
    /// the schedule as it was. One clear is held at a time.
    void replaceSchedule(const std::vector<ZazovoruVoda::ReminderNotification> &notifications) override;

    /// Sets `holdClear` and forgets an earlier `clearEntered`: the next clear is held.
    void armClearHold();
    /// Clears `holdClear` and lets a held clear go on, failing it when asked.
    void releaseClear(bool failing);

    /// The notifications of the schedule handed last.
    std::size_t pendingCount() const;
    /// Their titles, in the schedule's order.
    std::vector<std::string> pendingTitles() const;
    /// Every `replaceSchedule` call, held ones included.
    int replacements() const;
    bool clearEntered() const;
    bool holdClear() const;
    /// Whether a clear is waiting for its release now.
    bool holding() const;

private:
    ZazovoruVoda::CalendarAccess m_access;
    bool m_grantsOnRequest;
    std::exception_ptr m_heldClearFailure;
    mutable std::mutex m_mutex;
    std::condition_variable m_resumed;
    std::vector<ZazovoruVoda::ReminderNotification> m_pending;
    int m_replacements = 0;
    bool m_clearEntered = false;
    bool m_holdClear = false;
    bool m_holding = false;
    /// The answer for the held clear once it is released: true fails it.
    std::optional<bool> m_resume;
};

} // namespace QuorvelDarireri
