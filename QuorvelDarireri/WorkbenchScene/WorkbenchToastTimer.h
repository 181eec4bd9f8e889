#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace QuorvelDarireri {

/// A one-shot wait on the main thread, so that a toast's display time can be stepped by hand in tests.
class WorkbenchToastTimer
{
public:
    virtual ~WorkbenchToastTimer() = default;
    /// Calls `expired` once after `duration`; starting again cancels the earlier wait uncalled.
    virtual void start(std::chrono::milliseconds duration, std::function<void()> expired) = 0;
    /// Cancels the wait; its callback is never called.
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    /// The program's timer: a single-shot QTimer with a precise clock (a 3-second toast must not run late).
    static std::unique_ptr<WorkbenchToastTimer> makeDefault();
};

} // namespace QuorvelDarireri
