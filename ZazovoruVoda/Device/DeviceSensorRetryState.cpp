#include "ZazovoruVoda/Device/DeviceSensorRetryState.h"

#include <algorithm>
#include <array>

namespace ZazovoruVoda {
namespace {

/// Seconds to wait, indexed by the failure count after the failure was counted.
constexpr std::array<double, 6> kDelaySeconds{0, 5, 15, 30, 60, 300};

} // namespace

bool DeviceSensorRetryState::canAttempt(double now) const
{
    if (!retryAt)
        return true;
    if (failedAt && now < *failedAt)
        return true;
    return now >= *retryAt;
}

void DeviceSensorRetryState::failed(double at)
{
    // Counted without overflow, and an out-of-range count (the field is public) still indexes a real delay.
    failureCount = std::clamp<std::int64_t>(failureCount, 0, kMaximumFailureCount - 1) + 1;
    failedAt = at;
    retryAt = at + kDelaySeconds[static_cast<std::size_t>(failureCount)];
}

void DeviceSensorRetryState::succeeded()
{
    failureCount = 0;
    retryAt.reset();
    failedAt.reset();
}

} // namespace ZazovoruVoda
