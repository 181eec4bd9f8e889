#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <cmath>

namespace QuorvelDarireri {

bool CheckWait::until(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        const qint64 left = timeout.count() - elapsed.elapsed();
        if (left <= 0)
            return false;
        QEventLoop loop;
        QTimer::singleShot(std::min<qint64>(left, 10), &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::AllEvents);
    }
    return true;
}

void CheckWait::settle(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::AllEvents);
}

bool CheckWait::sanitized()
{
    // The compilers' own marks of -fsanitize=address (GCC's macro, Clang's feature test).
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

double CheckWait::timeScale()
{
    return timeScaleOf(qEnvironmentVariable("QUORVEL_CHECK_TIME_SCALE"), sanitized());
}

double CheckWait::timeScaleOf(const QString &setting, bool sanitizerBuild)
{
    // An optimized build holds every limit as designed, whatever the environment says.
    if (!sanitizerBuild)
        return 1.0;
    bool valid = false;
    const double scale = setting.toDouble(&valid);
    return valid && std::isfinite(scale) && scale > 1 ? scale : 1.0;
}

std::chrono::milliseconds CheckWait::scaled(std::chrono::milliseconds limit)
{
    return std::chrono::milliseconds(std::llround(double(limit.count()) * timeScale()));
}

bool CheckWait::untilLaidOut(const std::function<bool()> &condition, const LayoutPasses &passes)
{
    const auto deadline = passes.now() + passes.limit;
    for (;;) {
        passes.layOutAndDisplay();
        // A condition that holds for one look only (a layout pass in between, a value about to change back) is not
        // yet an answer: the wait goes on polling until it holds twice in a row or the deadline passes.
        if (condition()) {
            passes.sleep(passes.settle);
            passes.layOut();
            if (condition())
                return true;
        }
        passes.sleep(passes.poll);
        // The deadline is looked at only after a poll's sleep, so the first pass always runs.
        if (passes.now() >= deadline)
            return condition();
    }
}

CheckWait::LayoutPasses CheckWait::windowPasses(QWidget *window)
{
    LayoutPasses passes;
    passes.now = [] { return std::chrono::steady_clock::now(); };
    passes.sleep = [](std::chrono::milliseconds duration) { settle(duration); };
    QPointer<QWidget> guarded(window);
    passes.layOut = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); };
    passes.layOutAndDisplay = [guarded] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (guarded)
            guarded->repaint();
    };
    passes.limit = scaled(passes.limit);
    return passes;
}

bool CheckWait::untilLaidOut(QWidget *window, const std::function<bool()> &condition)
{
    return untilLaidOut(condition, windowPasses(window));
}

} // namespace QuorvelDarireri
