/*
 * Raises the process's soft limit on open descriptors to its hard limit and answers the soft limit
 * in force afterwards, or none when it cannot be read. An unlimited hard limit is replaced by the
 * kernel's ceiling.
 */
#include "QuorvelDarireri/Startup/OpenFileLimit.h"

#include <fstream>

namespace QuorvelDarireri {

namespace {

/// The most descriptors one process may have (/proc/sys/fs/nr_open): a soft limit above it is refused.
std::optional<rlim_t> kernelOpenFileCeiling()
{
    std::ifstream file("/proc/sys/fs/nr_open");
    unsigned long long value = 0;
    if (!(file >> value) || value == 0)
        return std::nullopt;
    return static_cast<rlim_t>(value);
}

} // namespace

std::optional<rlim_t> OpenFileLimit::raiseToHardLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return std::nullopt;
    if (limit.rlim_cur == limit.rlim_max)
        return limit.rlim_cur;
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (raised.rlim_cur == RLIM_INFINITY) {
        const std::optional<rlim_t> ceiling = kernelOpenFileCeiling();
        if (!ceiling)
            return limit.rlim_cur;
        raised.rlim_cur = *ceiling;
    }
    // A ceiling below the present soft limit must not lower it: with soft 4096 and ceiling 2048,
    // 4096 stays.
    if (raised.rlim_cur <= limit.rlim_cur || ::setrlimit(RLIMIT_NOFILE, &raised) != 0)
        return limit.rlim_cur;
    return raised.rlim_cur;
}

} // namespace QuorvelDarireri
