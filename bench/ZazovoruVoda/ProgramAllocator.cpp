// The allocator as the program sets it up first thing, for every core benchmark: the core runs only inside the
// program, whose entry point fixes the threshold from which glibc maps a large block on its own (see
// LargeBlockReturn). Left to move, the threshold rises with each large block freed, and the heaps of the scan's
// threads then keep megabytes of free pages resident after it; the resident sizes measured here are the program's.
#include "QuorvelDarireri/Startup/LargeBlockReturn.h"

#include <malloc.h>

namespace {

[[maybe_unused]] const bool programAllocatorApplied =
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(QuorvelDarireri::LargeBlockReturn::kThresholdBytes)) == 1;

} // namespace
