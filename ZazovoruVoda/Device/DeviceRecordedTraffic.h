#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

struct DeviceNetworkSnapshot;
struct DeviceTrafficSummary;

/// Recorded traffic as every page, card and panel shows it, so two places never show the same day differently:
/// received + sent, saturating at the largest count, in decimal units (1 MB = 10^6 bytes, as traffic and storage
/// are counted everywhere), and none while nothing of the time was recorded, so an unrecorded day is never 0.
namespace DeviceRecordedTraffic {

std::optional<std::uint64_t> bytes(std::uint64_t received, std::uint64_t sent, double coveredSeconds);
/// Today's traffic over every interface of a device reading.
std::optional<std::uint64_t> today(const DeviceNetworkSnapshot &network);
/// The traffic of a summary's period.
std::optional<std::uint64_t> period(const DeviceTrafficSummary &summary);
/// The text of a recorded figure: `ByteCount::formatted`, "—" for none.
std::string text(std::optional<std::uint64_t> bytes);

} // namespace DeviceRecordedTraffic
} // namespace ZazovoruVoda
