#pragma once

#include <cstdint>
#include <optional>

namespace ZazovoruVoda {

/// Back-off bookkeeping for a sensor connection or one sensor key: after each consecutive failure the next attempt
/// waits longer (5, 15, 30, 60, then 300 seconds); the first success clears it. Times are seconds on the caller's
/// clock.
struct DeviceSensorRetryState
{
    static constexpr std::int64_t kMaximumFailureCount = 5;

    /// Consecutive failures, 0 to 5.
    std::int64_t failureCount = 0;
    /// The earliest time of the next attempt; none while no failure is pending.
    std::optional<double> retryAt;
    /// The time of the last failure.
    std::optional<double> failedAt;

    /// True when no retry is pending, when the pending time has come, or when the clock went back before the last
    /// failure (a clock change must not lock a sensor out for minutes).
    bool canAttempt(double now) const;
    void failed(double at);
    void succeeded();

    friend bool operator==(const DeviceSensorRetryState &, const DeviceSensorRetryState &) = default;
};

} // namespace ZazovoruVoda
