#pragma once

namespace QuorvelBench {

/// Set in the environment of the process the whole-page scan benchmark starts for each scan it measures: the home
/// folder whose "Tree" it scans. A process of its own per scan meets the page as a user does, the program just
/// started, with nothing left behind by the scans and the core counts measured before it.
inline constexpr const char *kCleaningScanChildVariable = "QUORVEL_BENCH_CLEANING_SCAN_HOME";

/// Scans `home`'s tree once as the cleaning page does, writes its figures to the standard output and answers the
/// exit status. Called by the benchmarks' entry point when `kCleaningScanChildVariable` is set, instead of running
/// the benchmarks.
int runCleaningScanChild(const char *home);

} // namespace QuorvelBench
