#pragma once

#include <cstdint>

namespace QuorvelDarireri::ParentDeathSignal {

/// Ties this process to `parent`, the process that started it: the kernel ends it with SIGKILL once the thread that
/// started it ends (the starting thread waits for it, so that is when the parent ends). False when the tie could
/// not be made or `parent` already ended before it was (this process then has another parent): the caller ends at
/// once instead of working on as an orphan.
bool endWithParent(std::int64_t parent);

} // namespace QuorvelDarireri::ParentDeathSignal
