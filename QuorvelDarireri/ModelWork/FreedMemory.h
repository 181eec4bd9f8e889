#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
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

/// Hands back the whole pages between `begin` and `end`, a stretch of a live allocation that holds nothing any
/// longer (the emptied end of a list still allocated at its full size): they read as zeros if touched again. For a
/// list consumed from its back while what it held moves elsewhere, so the two never stand whole at once.
inline void releaseUnusedPages(const void *begin, const void *end)
{
#if defined(__linux__)
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    if (from < to)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
#else
    (void)begin;
    (void)end;
#endif
}

} // namespace QuorvelDarireri
