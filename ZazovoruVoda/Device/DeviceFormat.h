#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The texts of the device figures shown on the workbench's cards.
namespace DeviceFormat {

/// A memory or process size in steps of 1000 ("—" when absent): B, KB and MB whole, GB and TB with one decimal; a
/// value whose text would read 1000 or more moves on to the next unit (TB is the last); number and unit separated by
/// one space. The one formatter of memory sizes: every page, card and panel shows memory through it. Memory counts
/// in the same decimal units as disks and traffic (1 GB = 10^9 bytes), so a figure labelled GB means one thing
/// wherever it stands.
std::string bytes(std::optional<std::uint64_t> value);

/// A rate in bytes per second in steps of 1000 ("—" when absent, negative or not finite): whole for B/s and from
/// 9.95 on, else one decimal; a value that would read 1000 moves on to the next unit.
std::string rate(std::optional<double> bytesPerSecond);

/// `value` with `decimals` digits after a full stop and no grouping, whatever the process's locale (printf would
/// follow LC_NUMERIC, which the application object takes from the desktop session).
std::string fixed(double value, int decimals);
/// The number a `fixed` text reads back as.
double readBack(const std::string &text);

} // namespace DeviceFormat
} // namespace ZazovoruVoda
