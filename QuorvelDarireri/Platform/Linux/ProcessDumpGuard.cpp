#include "QuorvelDarireri/Platform/Linux/ProcessDumpGuard.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

namespace QuorvelDarireri {

ProcessDumpGuard::Outcome ProcessDumpGuard::apply()
{
    const char *allowed = std::getenv(kAllowDumpsVariable);
    if (allowed == nullptr || std::strcmp(allowed, "1") != 0) {
        ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
        rlimit core{};
        if (::getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur != 0) {
            core.rlim_cur = 0;
            ::setrlimit(RLIMIT_CORE, &core);
        }
    }
    Outcome outcome;
    outcome.notDumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
    rlimit core{};
    outcome.noCoreFile = ::getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur == 0;
    return outcome;
}

} // namespace QuorvelDarireri
