/*
 * Decides from a record and one clock reading whether a background check is due, and works out the
 * record that follows a success or a failure. The deadline set by afterFailure governs isDue until
 * it passes; afterSuccess removes it, so the daily interval counts again.
 */
#include "ZazovoruVoda/Updates/UpdateScheduleRules.h"

#include <algorithm>

namespace ZazovoruVoda::UpdateScheduleRules {

DueAnswer isDue(bool confirmed, UpdateMode mode, bool online, const UpdateRetryRecord &record, Date now, bool reconnect)
{
    if (!confirmed || mode == UpdateMode::manual || !online)
        return {};
    if (record.retryAfter) {
        const Date deadline = *record.retryAfter;
        if (!deadline.isFinite() || deadline <= now)
            return {true, false};
        // The comparison is strict, so a full third step of exactly 14400 seconds still holds
        // while 14401 counts as passed.
        if (deadline.secondsSinceReferenceDate - now.secondsSinceReferenceDate > kLongestBackOffSeconds)
            return {true, false};
        if (reconnect && record.retryOnReconnect && !record.reconnectUsed)
            return {true, true};
        return {};
    }
    if (!record.lastSuccess || !record.lastSuccess->isFinite())
        return {true, false};
    if (*record.lastSuccess > now)
        return {true, false};
    return {now.secondsSinceReferenceDate - record.lastSuccess->secondsSinceReferenceDate >= kCheckIntervalSeconds,
            false};
}

UpdateRetryRecord afterFailure(UpdateRetryRecord record, Date now, bool retryOnReconnect)
{
    // The range 0 to 2 keeps the index inside the three steps: a count of 1 waits 3600 seconds and
    // becomes 2, while 3 is read as 2, waits 14400 and stays 3.
    const std::int64_t before = std::clamp<std::int64_t>(record.retryCount, 0, kMaximumRetryCount - 1);
    record.retryCount = before + 1;
    record.retryAfter = now.addingSeconds(kBackOffSeconds[static_cast<std::size_t>(before)]);
    record.retryOnReconnect = retryOnReconnect;
    return record;
}

UpdateRetryRecord afterSuccess(UpdateRetryRecord record, Date now)
{
    record.lastSuccess = now;
    record.retryAfter.reset();
    record.retryCount = 0;
    record.retryOnReconnect = false;
    record.reconnectUsed = false;
    return record;
}

} // namespace ZazovoruVoda::UpdateScheduleRules
