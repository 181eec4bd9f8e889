#pragma once

#include <optional>

namespace ZazovoruVoda {

/// Decides when a changed ledger file is written: at most one attempt every 30 seconds unless forced, and only while
/// something changed since the last successful write. Times are seconds on the caller's monotonic clock.
struct DevicePersistenceSchedule
{
    /// The shortest time between two unforced write attempts.
    static constexpr double kMinimumIntervalSeconds = 30;

    /// The ledger changed since it was last written successfully.
    bool dirty = false;
    /// When the last write attempt started.
    std::optional<double> lastAttempt;

    void markChanged() { dirty = true; }
    /// Whether a write should be attempted at `now`; when it says yes it records `now` as the attempt, before the
    /// write happens, so a failed write is retried no sooner than 30 seconds later unless forced. A clean schedule
    /// never asks for a write, even when forced; a clock that went back allows the attempt.
    bool beginWrite(double now, bool force);
    /// The write succeeded.
    void didWrite() { dirty = false; }

    friend bool operator==(const DevicePersistenceSchedule &, const DevicePersistenceSchedule &) = default;
};

} // namespace ZazovoruVoda
