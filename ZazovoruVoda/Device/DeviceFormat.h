#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The texts of the device figures shown on the workbench's cards.
namespace DeviceFormat {

/// A memory or process size in steps of 1024 ("—" when absent): B, KB and MB whole, GB and TB with one decimal; a
/// value whose text would read 1000 or more moves on to the next unit (TB is the last); number and unit separated by
/// one space. The one formatter of memory and process sizes: every page, card, panel and process row shows memory
/// through it. Memory counts in 1024s under the KB/MB/GB labels (16 GiB reads "16.0 GB", the size the machine is
/// sold as), while disk capacities and traffic keep their decimal formatters.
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
