#pragma once

#include "ZazovoruVoda/Device/DevicePressure.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace ZazovoruVoda {
struct DeviceSnapshot;
}

namespace QuorvelDarireri {

/// The figures of the dashboard cards as text. Device figures use C formats (a full stop, no grouping); a missing
/// reading is "—".
namespace WorkbenchReadingText {

/// "—" for an absent, non-finite or negative value; "<1%" strictly between 0 and 1; else rounded down with "%".
QString percent(std::optional<double> value);
/// "暂无读数" when absent, else whole degrees with " °C".
QString temperature(std::optional<double> celsius);
/// Memory and process sizes in steps of 1024, labelled B, KB, MB, GB, TB; one decimal from GB on.
QString bytes(std::optional<std::uint64_t> count);
/// Storage sizes and traffic in decimal steps of 1000 ("—" when absent).
QString decimalBytes(std::optional<std::uint64_t> count);
/// Transfer rates in decimal steps of 1000: "B/s", "KB/s", "MB/s", "GB/s".
QString rate(std::optional<double> bytesPerSecond);
/// "压力低", "压力中等", "压力高", "等待压力通知".
QString pressureTitle(ZazovoruVoda::DevicePressure pressure);
/// The running system's distribution and version as its os-release names them ("Debian GNU/Linux 12 (bookworm)").
QString operatingSystemName();

} // namespace WorkbenchReadingText

} // namespace QuorvelDarireri
