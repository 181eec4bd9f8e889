#pragma once

namespace QuorvelBench {

/// The real executable of this build, which the start-up, status-line, transport and presentation benchmarks start.
const char *executablePath();

} // namespace QuorvelBench
