#include "ZazovoruVoda/Foundation/OrderedWorkPool.h"

#include <sched.h>

namespace ZazovoruVoda {

int availableCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    int cores = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    if (cores <= 0)
        cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(cores, 1);
}

} // namespace ZazovoruVoda
