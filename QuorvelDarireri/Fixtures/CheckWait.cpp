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

double CheckWait::timeScale()
{
    bool valid = false;
    const double scale = qEnvironmentVariable("QUORVEL_CHECK_TIME_SCALE").toDouble(&valid);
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
        if (condition()) {
            passes.sleep(passes.settle);
            passes.layOut();
            return condition();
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
