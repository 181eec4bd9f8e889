#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace QuorvelDarireri::DeviceProcessFormat {

/// "—" when absent, not finite or negative; "<1%" strictly between 0 and 1; otherwise rounded down with "%".
QString percent(std::optional<double> value);
/// A process's resident memory as every other memory figure reads: the one memory formatter, steps of 1024 through
/// B, KB, MB, GB, TB ("1 KB" for 1,000 bytes, "5.0 GB" for 5 × 1024³).
QString bytes(std::optional<std::uint64_t> value);

} // namespace QuorvelDarireri::DeviceProcessFormat
