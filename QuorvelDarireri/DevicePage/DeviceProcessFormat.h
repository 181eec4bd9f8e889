#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace QuorvelDarireri::DeviceProcessFormat {

/// "—" when absent, not finite or negative; "<1%" strictly between 0 and 1; otherwise rounded down with "%".
QString percent(std::optional<double> value);
/// Decimal steps of 1000 through B, KB, MB, GB, TB (the units of every other byte figure); whole numbers below GB,
/// one decimal from GB; a number that would read 1000 or more moves on to the next unit ("1 KB" for 1,000 bytes,
/// "5.4 GB" for 5 × 1024³).
QString bytes(std::optional<std::uint64_t> value);

} // namespace QuorvelDarireri::DeviceProcessFormat
