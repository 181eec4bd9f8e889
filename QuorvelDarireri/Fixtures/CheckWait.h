#pragma once

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

class QWidget;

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

    /// Whether the sanitizers slow this build down: only then may a time limit stretch.
    static bool sanitized();
    /// The factor that stretches the checks' real-time limits: in a sanitizer build, QUORVEL_CHECK_TIME_SCALE when it
    /// is a number above 1, else 1. An optimized build ignores the variable and holds every limit as designed; no
    /// limit is ever shortened.
    static double timeScale();
    /// The factor for a setting of the variable in a build with or without the sanitizers.
    static double timeScaleOf(const QString &setting, bool sanitizerBuild);
    /// `limit` multiplied by timeScale().
    static std::chrono::milliseconds scaled(std::chrono::milliseconds limit);

    /// What one bounded layout wait does between readings: a manual clock in tests, the window and the event loop in
    /// a check.
    struct LayoutPasses
    {
        std::function<std::chrono::steady_clock::time_point()> now;
        /// Runs the event loop (or advances a manual clock) for the duration.
        std::function<void(std::chrono::milliseconds)> sleep;
        std::function<void()> layOutAndDisplay;
        std::function<void()> layOut;
        std::chrono::milliseconds limit{2000};
        std::chrono::milliseconds poll{20};
        std::chrono::milliseconds settle{50};
    };

    /// The bounded settling wait: lay out, paint, evaluate; once the condition holds, settle, lay out once more and
    /// answer true when it still holds; otherwise poll on until the limit has passed and answer one last reading
    /// taken without layout.
    static bool untilLaidOut(const std::function<bool()> &condition, const LayoutPasses &passes);
    /// The passes over a live window: posted layout requests delivered and the window repainted each poll; the limit
    /// (2 s) stretched by timeScale().
    static LayoutPasses windowPasses(QWidget *window);
    static bool untilLaidOut(QWidget *window, const std::function<bool()> &condition);
};

} // namespace QuorvelDarireri
