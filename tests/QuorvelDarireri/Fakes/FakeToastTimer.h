#pragma once

#include "QuorvelDarireri/WorkbenchScene/WorkbenchToastTimer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

/// A toast timer on a clock the test moves by hand. `Clock` outlives the timer, so a test can still look after the
/// owner destroyed it.
class FakeToastTimer final : public WorkbenchToastTimer
{
public:
    struct Clock
    {
        std::chrono::milliseconds now{0};
        std::optional<std::chrono::milliseconds> deadline;
        std::function<void()> expired;
        int starts = 0;

        /// Time passes; a wait whose deadline is reached fires once.
        void advance(std::chrono::milliseconds step)
        {
            now += step;
            if (deadline && now >= *deadline) {
                deadline.reset();
                const std::function<void()> callback = std::exchange(expired, nullptr);
                if (callback)
                    callback();
            }
        }
    };

    explicit FakeToastTimer(std::shared_ptr<Clock> clock) : m_clock(std::move(clock)) {}
    ~FakeToastTimer() override { stop(); }

    void start(std::chrono::milliseconds duration, std::function<void()> expired) override
    {
        m_clock->deadline = m_clock->now + duration;
        m_clock->expired = std::move(expired);
        ++m_clock->starts;
    }
    void stop() override
    {
        m_clock->deadline.reset();
        m_clock->expired = nullptr;
    }
    bool isActive() const override { return m_clock->deadline.has_value(); }

private:
    std::shared_ptr<Clock> m_clock;
};

} // namespace QuorvelDarireri
