#pragma once

#include <functional>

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

} // namespace QuorvelDarireri
