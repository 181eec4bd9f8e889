#pragma once

#include "ZazovoruVoda/Device/DevicePressure.h"
#include "ZazovoruVoda/Device/DeviceThermalState.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// The short texts the device page, its sheets and its detail pages show for readings. Pure functions of their
/// argument, formatted in the C style (full stop, no digit grouping) whatever the locale; an unknown reading is
/// "—", never 0.
namespace DeviceFormat {

/// "—" when absent, not finite or negative; "<1%" strictly between 0 and 1; otherwise rounded down, then "%".
QString percent(std::optional<double> value);
/// Steps of 1024 decided on the rounded text: B, KB, MB without decimals, GB and TB with one.
QString bytes(std::optional<std::uint64_t> count);
/// Steps of 1000 in B/s, KB/s, MB/s, GB/s; one decimal below 9.95 above B/s. "—" when absent, negative or not finite.
QString rate(std::optional<double> bytesPerSecond);
/// Days and hours, hours and minutes, minutes, or seconds of a duration; a negative one counts as 0.
QString duration(double seconds);
/// "暂无读数" when absent, else "%.0f °C".
QString temperature(std::optional<double> celsius);
/// The battery's health as the power-source information gives it, in the page's words.
QString batteryCondition(const std::optional<std::string> &health);

QString pressureTitle(ZazovoruVoda::DevicePressure pressure);
QString thermalStateTitle(ZazovoruVoda::DeviceThermalState state);

} // namespace DeviceFormat
} // namespace QuorvelDarireri
