#include "QuorvelDarireri/Platform/Linux/ParentDeathSignal.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace QuorvelDarireri::ParentDeathSignal {

bool endWithParent(std::int64_t parent)
{
    if (parent <= 1 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        return false;
    // A parent that ended before the tie was made sends no signal any more: its child was handed on already.
    return std::int64_t(::getppid()) == parent;
}

} // namespace QuorvelDarireri::ParentDeathSignal
