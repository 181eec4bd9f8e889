#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace QuorvelDarireri::TestSupport {

/// Runs the event loop until `done` holds or ten seconds pass; answers whether it holds. For answers that arrive
/// from another process (a bus peer, the X server), where there is no signal to wait on.
template <class Predicate> bool processUntil(Predicate done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

} // namespace QuorvelDarireri::TestSupport
