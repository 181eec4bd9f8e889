#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Updates/UpdateMode.h"

#include <array>
#include <cstdint>
#include <optional>

namespace ZazovoruVoda {

/// The history of background checks that the schedule keeps in the user defaults: the last success and, after
/// failures, the back-off record. A value of the wrong type in the defaults reads as absent (0, false, none).
struct UpdateRetryRecord
{
    /// "UpdateLastSuccess".
    std::optional<Date> lastSuccess{};
    /// "UpdateRetryAfter": the earliest time a background check may be retried after a failure.
    std::optional<Date> retryAfter{};
    /// "UpdateRetryCount": consecutive failures, stored saturated at 3.
    std::int64_t retryCount = 0;
    /// "UpdateRetryOnReconnect": the last failure may be retried once as soon as the network comes back.
    bool retryOnReconnect = false;
    /// "UpdateReconnectUsed": the reconnection retry has been spent since the last success.
    bool reconnectUsed = false;

    friend bool operator==(const UpdateRetryRecord &, const UpdateRetryRecord &) = default;
};

/// When a silent background check is due, and what a success or a failure does to the record. Pure: the
/// schedule reads the defaults into a record, asks, and writes back what changed.
namespace UpdateScheduleRules {

/// A background check is due once a day after a success.
inline constexpr double kCheckIntervalSeconds = 86400;
/// Back-off after the first, second and every later failure (15 minutes, one hour, four hours).
inline constexpr std::array<double, 3> kBackOffSeconds = {900, 3600, 14400};
/// A stored deadline further ahead than the longest back-off step cannot be trusted (a clock set back, a damaged
/// value) and counts as passed, so nothing blocks background checks for longer than that.
inline constexpr double kLongestBackOffSeconds = 14400;
/// The stored failure count never exceeds this.
inline constexpr std::int64_t kMaximumRetryCount = 3;

struct DueAnswer
{
    bool due = false;
    /// The answer spends the one reconnection retry: the caller stores "UpdateReconnectUsed" = true.
    bool spendsReconnect = false;

    friend bool operator==(const DueAnswer &, const DueAnswer &) = default;
};

/// Whether a background check may start now, with one reading of the clock. An unconfirmed policy, `manual` or
/// being offline is never due; a stored deadline decides alone while it is kept (the reconnection retry may pass
/// it once); without one, a check is due a day after the last success, at once without a success or when the
/// last success lies in the future.
DueAnswer isDue(bool confirmed, UpdateMode mode, bool online, const UpdateRetryRecord &record, Date now,
                bool reconnect);
/// The back-off step: the count (a negative one read as 0) rises by one, saturated at 3; the deadline is now plus
/// the step of the count before; the reconnect flag is stored; the spent-reconnection marker is left as it is.
UpdateRetryRecord afterFailure(UpdateRetryRecord record, Date now, bool retryOnReconnect);
/// A success stores its date and removes the four retry values.
UpdateRetryRecord afterSuccess(UpdateRetryRecord record, Date now);

} // namespace UpdateScheduleRules
} // namespace ZazovoruVoda
