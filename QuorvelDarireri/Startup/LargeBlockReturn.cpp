#include "QuorvelDarireri/Startup/LargeBlockReturn.h"

#include <malloc.h>

namespace QuorvelDarireri {

bool LargeBlockReturn::apply()
{
    // Setting the threshold also stops glibc from moving it on its own; an allocator that is not glibc's (a
    // sanitizer's) answers 0 and keeps its own ways.
    return mallopt(M_MMAP_THRESHOLD, int(kThresholdBytes)) == 1;
}

} // namespace QuorvelDarireri
