#pragma once

#include "QuorvelDarireri/Platform/RetryTimer.h"

#include <QTimer>
#include <chrono>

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

} // namespace QuorvelDarireri
