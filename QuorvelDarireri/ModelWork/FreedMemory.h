#pragma once

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace QuorvelDarireri {

/// Hands the pages the allocator holds free back to the system, once the event loop next turns (several requests
/// before then make one). Called after large work whose temporaries are gone by then (a scan, a cleaning, a new
/// look's pictures): glibc keeps the free pages of every heap its threads used, so each such job would otherwise
/// leave its peak resident for the process's life.
inline void releaseFreedMemorySoon()
{
#if defined(__GLIBC__)
    static bool pending = false;
    if (pending)
        return;
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr) {
        ::malloc_trim(0);
        return;
    }
    pending = true;
    QTimer::singleShot(0, application, [] {
        pending = false;
        ::malloc_trim(0);
    });
#endif
}

/// Hands the free pages back at once, from any thread: for a worker between two large steps of one job, whose
/// second step would otherwise stand on the first one's freed pages (each thread's heap keeps its own).
inline void releaseFreedMemoryNow()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

} // namespace QuorvelDarireri
