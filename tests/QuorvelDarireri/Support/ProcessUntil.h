#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <chrono>

namespace QuorvelDarireri::TestSupport {

/// Handles the events that are waiting or, when none is, waits for the next one for at most `slice`. A waiting
/// loop over `QCoreApplication::processEvents(flags, maxtime)` turns the processor at full speed, since that call
/// returns at once when nothing is waiting (it drops WaitForMoreEvents); this one sleeps in the event dispatcher
/// instead, and the bound wakes it for answers that post no event (a thread's future, a file another process
/// writes).
inline void serveEvents(std::chrono::milliseconds slice = std::chrono::milliseconds(5))
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(slice);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

/// Runs the event loop until `done` holds or ten seconds pass; answers whether it holds. For answers that arrive
/// from another process (a bus peer, the X server), where there is no signal to wait on.
template <class Predicate> bool processUntil(Predicate done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        serveEvents();
    return done();
}

} // namespace QuorvelDarireri::TestSupport
