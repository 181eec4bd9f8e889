#pragma once

#include "QuorvelDarireri/Platform/RetryTimer.h"

#include <QTimer>
#include <chrono>
#include <memory>

namespace QuorvelDarireri {

/// `RetryTimer` on a precise QTimer of the main thread's event loop.
class QtRetryTimer final : public RetryTimer
{
public:
    explicit QtRetryTimer(std::chrono::milliseconds interval);

    void start(std::function<void()> tick) override;
    void stop() override;
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

/// Makes `QtRetryTimer`s: the retry timers of the running program.
class QtRetryTimers final : public RetryTimerMaking
{
public:
    std::unique_ptr<RetryTimer> makeTimer(std::chrono::milliseconds interval) override
    {
        return std::make_unique<QtRetryTimer>(interval);
    }
};

} // namespace QuorvelDarireri
