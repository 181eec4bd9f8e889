#pragma once

#include "QuorvelDarireri/Platform/RetryTimer.h"

#include <chrono>
#include <memory>

class QSocketNotifier;

namespace QuorvelDarireri {

/// `RetryTimer` on a timerfd of `CLOCK_BOOTTIME`, so time asleep counts towards the interval: an interval that ran
/// out during sleep ticks once at wake (several make one tick). Falls back to `CLOCK_MONOTONIC` where the boot-time
/// clock is missing.
class BoottimeRetryTimer final : public RetryTimer
{
public:
    explicit BoottimeRetryTimer(std::chrono::seconds interval);
    ~BoottimeRetryTimer() override;
    BoottimeRetryTimer(const BoottimeRetryTimer &) = delete;
    BoottimeRetryTimer &operator=(const BoottimeRetryTimer &) = delete;

    /// The interval of the next start.
    void setInterval(std::chrono::seconds interval);
    void start(std::function<void()> tick) override;
    void stop() override;
    bool isActive() const override { return m_active; }

private:
    void onReadable();

    std::chrono::seconds m_interval;
    int m_descriptor = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_tick;
    bool m_active = false;
};

/// Makes `BoottimeRetryTimer`s of whole seconds: the usage sources' planning ticks and deferred writes.
class BoottimeRetryTimers final : public RetryTimerMaking
{
public:
    std::unique_ptr<RetryTimer> makeTimer(std::chrono::milliseconds interval) override
    {
        return std::make_unique<BoottimeRetryTimer>(std::chrono::duration_cast<std::chrono::seconds>(interval));
    }
};

} // namespace QuorvelDarireri
