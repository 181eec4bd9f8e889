#pragma once

#include "QuorvelDarireri/Platform/RetryTimer.h"

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// A retry timer the test ticks by hand. `State` outlives the timer, so a test can still look after the owner
/// destroyed it.
class FakeRetryTimer final : public RetryTimer
{
public:
    struct State
    {
        std::function<void()> tick;
        bool active = false;
        int starts = 0;
    };

    explicit FakeRetryTimer(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    ~FakeRetryTimer() override { m_state->active = false; }

    void start(std::function<void()> tick) override
    {
        m_state->tick = std::move(tick);
        m_state->active = true;
        ++m_state->starts;
    }
    void stop() override
    {
        m_state->active = false;
        m_state->tick = nullptr;
    }
    bool isActive() const override { return m_state->active; }

    /// One interval passes; answers whether the timer was running.
    static bool fire(State &state)
    {
        if (!state.active || !state.tick)
            return false;
        const auto tick = state.tick;
        tick();
        return true;
    }

private:
    std::shared_ptr<State> m_state;
};

/// Makes `FakeRetryTimer`s and keeps each one's interval and state, in the order they were made.
class FakeRetryTimers final : public RetryTimerMaking
{
public:
    std::unique_ptr<RetryTimer> makeTimer(std::chrono::milliseconds interval) override
    {
        made.emplace_back(interval, std::make_shared<FakeRetryTimer::State>());
        return std::make_unique<FakeRetryTimer>(made.back().second);
    }

    /// The newest timer of `interval`; before any was made, one never started, so that firing it finds nothing.
    FakeRetryTimer::State &newest(std::chrono::milliseconds interval)
    {
        for (auto made = this->made.rbegin(); made != this->made.rend(); ++made)
            if (made->first == interval)
                return *made->second;
        return m_none;
    }

    std::vector<std::pair<std::chrono::milliseconds, std::shared_ptr<FakeRetryTimer::State>>> made;

private:
    FakeRetryTimer::State m_none;
};

} // namespace QuorvelDarireri
