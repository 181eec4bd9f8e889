#pragma once

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// The one notification centre of the unit tests, the self-checks and the benchmarks, held in memory: it never
/// reaches the desktop, reports the access it holds, answers a request as it was told (and the answer becomes the
/// access), counts every request, every schedule and every non-empty one, and keeps the pending notifications of
/// this program by identifier, of which the reminder schedule is the part whose identifiers begin with the plan's
/// prefix. Any call can be made to fail (`failure`). A clear (an empty schedule) can be held: armed with
/// `armClearHold`, the next clear waits in `replaceSchedule` until `releaseClear` lets it go.
///
/// The calendar model calls it on its worker: every call takes the lock, and the counters and switches are
/// atomics. The plain fields may be set and read directly while no call runs.
class FakeReminderNotifications : public ReminderNotificationProviding
{
public:
    /// `heldClearFailure` is what a held clear throws when it is released failing; without one it throws a
    /// `ReminderError`.
    explicit FakeReminderNotifications(CalendarAccess access = CalendarAccess::notDetermined,
                                       bool grantsOnRequest = false, std::exception_ptr heldClearFailure = nullptr);

    std::atomic<CalendarAccess> access;
    /// What `requestAuthorization` answers; the access then becomes granted or denied.
    std::atomic<bool> grantsOnRequest;
    std::atomic<int> permissionRequests = 0;
    std::atomic<int> nonemptyDeliveries = 0;
    /// Every `replaceSchedule` call, held and failed ones included.
    std::atomic<int> replacements = 0;

    /// Thrown by the calls that can fail, when set.
    std::optional<ReminderError> failure;
    /// Identifiers of every pending notification of this program, reminders or not (device alerts and the like).
    std::vector<std::string> pendingIdentifiers;
    /// The pending reminder notifications, as last handed over.
    std::vector<ReminderNotification> schedule;

    CalendarAccess authorizationStatus() override;
    bool requestAuthorization() override;
    /// A non-empty schedule is taken at once. An empty one is held while `holdClear` is set: it marks
    /// `clearEntered` and waits; released normally it empties the schedule, released failing it throws and leaves
    /// the schedule as it was. One clear is held at a time.
    void replaceSchedule(const std::vector<ReminderNotification> &notifications) override;

    /// Sets `holdClear` and forgets an earlier `clearEntered`: the next clear is held.
    void armClearHold();
    /// Clears `holdClear` and lets a held clear go on, failing it when asked.
    void releaseClear(bool failing);

    /// The notifications of the schedule handed last, read under the lock.
    std::size_t pendingCount() const;
    /// Their titles, in the schedule's order.
    std::vector<std::string> pendingTitles() const;
    bool clearEntered() const;
    bool holdClear() const;
    /// Whether a clear is waiting for its release now.
    bool holding() const;

private:
    void takeLocked(const std::vector<ReminderNotification> &notifications);

    std::exception_ptr m_heldClearFailure;
    mutable std::mutex m_mutex;
    std::condition_variable m_resumed;
    bool m_clearEntered = false;
    bool m_holdClear = false;
    bool m_holding = false;
    /// The answer for the held clear once it is released: true fails it.
    std::optional<bool> m_resume;
};

} // namespace ZazovoruVoda
