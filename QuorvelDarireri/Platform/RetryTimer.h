#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace QuorvelDarireri {

/// A repeating tick on the main thread, so that waiting code can be stepped by hand in tests.
class RetryTimer
{
public:
    virtual ~RetryTimer() = default;
    /// Calls `tick` every interval until `stop`; starting again replaces the callback and restarts the interval.
    virtual void start(std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

/// Makes the retry timers waiting code is paced by. The root makes the one the program runs on and hands it to
/// each part that waits; tests hand one whose timers they tick by hand.
class RetryTimerMaking
{
public:
    virtual ~RetryTimerMaking() = default;
    /// A stopped timer of `interval`, the caller's own.
    virtual std::unique_ptr<RetryTimer> makeTimer(std::chrono::milliseconds interval) = 0;
};

} // namespace QuorvelDarireri
