#pragma once

#include <algorithm>
#include <cstdlib>

namespace QuorvelBench {

/// CI runs every benchmark once with QUORVEL_BENCH_SMOKE=1 so that none of them rots. There the generated
/// fixtures shrink to a hundredth of their size, keeping their shape: that run checks the code path, not a figure.
inline bool smokeRun()
{
    const char *value = std::getenv("QUORVEL_BENCH_SMOKE");
    return value != nullptr && *value != '\0' && *value != '0';
}

/// `full` for a measurement, a hundredth of it (at least 1) for the smoke run.
template <typename Number> Number scaled(Number full)
{
    return smokeRun() ? std::max<Number>(Number(1), full / 100) : full;
}

} // namespace QuorvelBench
