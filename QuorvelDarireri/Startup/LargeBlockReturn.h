#pragma once

#include <cstddef>

namespace QuorvelDarireri {

/// How the C library's allocator hands large blocks back. By default glibc raises its threshold for serving a block
/// from its own mapping each time such a block is freed, so after the first look change the window's pictures
/// (several megabytes each) come from the heap, and the holes they leave are never returned: the resident size rose
/// by some 25 MB over ten look changes and stayed there. A fixed threshold keeps every large picture in a mapping of
/// its own, which goes back to the system when the picture goes.
struct LargeBlockReturn
{
    /// Blocks of this size and larger are mapped on their own.
    static constexpr std::size_t kThresholdBytes = 1024 * 1024;
    /// Fixes the threshold for the process; answers whether the allocator took it. Called once, first thing.
    static bool apply();
};

} // namespace QuorvelDarireri
