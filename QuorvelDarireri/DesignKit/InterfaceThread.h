#pragma once

#include <QCoreApplication>
#include <QThread>

namespace QuorvelDarireri {

/// Whether the caller runs on the application's own thread: the caches that paints share (kept lines, layers,
/// wrapped texts) live there unguarded, and a paint on any other thread draws directly instead.
inline bool onInterfaceThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

} // namespace QuorvelDarireri
