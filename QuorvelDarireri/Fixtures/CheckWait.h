#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace QuorvelDarireri {

/// The self-checks' one way to wait: the event loop runs until the condition holds or the time is up, so queued
/// work, timers and window-system events are processed meanwhile. Never a fixed sleep.
class CheckWait
{
public:
    /// True as soon as `condition` holds (checked now, then after every pass of the loop, at least every 10 ms);
    /// false when `timeout` ran out first.
    static bool until(const std::function<bool()> &condition, std::chrono::milliseconds timeout);

    /// True when `sender` emitted `signal` before `timeout` ran out.
    template <class Sender, class Signal>
    static bool forSignal(const Sender *sender, Signal signal, std::chrono::milliseconds timeout)
    {
        bool emitted = false;
        QEventLoop loop;
        const QMetaObject::Connection connection = QObject::connect(sender, signal, &loop, [&emitted, &loop] {
            emitted = true;
            loop.quit();
        });
        QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(connection);
        return emitted;
    }

    /// Runs the loop for `duration` (animations, debounces that the check waits out on purpose).
    static void settle(std::chrono::milliseconds duration);
};

} // namespace QuorvelDarireri
