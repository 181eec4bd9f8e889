#include "ZazovoruVoda/Device/DeviceRecordedTraffic.h"

#include "ZazovoruVoda/Device/DeviceNetworkSnapshot.h"
#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"
#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <limits>

namespace ZazovoruVoda::DeviceRecordedTraffic {

std::optional<std::uint64_t> bytes(std::uint64_t received, std::uint64_t sent, double coveredSeconds)
{
    // NaN compares false, so a damaged coverage figure counts as nothing recorded.
    if (!(coveredSeconds > 0))
        return std::nullopt;
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    return received > kLargest - sent ? kLargest : received + sent;
}

std::optional<std::uint64_t> today(const DeviceNetworkSnapshot &network)
{
    return bytes(network.todayDownload, network.todayUpload, network.todayCoverageSeconds);
}

std::optional<std::uint64_t> period(const DeviceTrafficSummary &summary)
{
    return bytes(summary.received, summary.sent, summary.coveredSeconds);
}

std::string text(std::optional<std::uint64_t> value)
{
    return ByteCount::formatted(value);
}

} // namespace ZazovoruVoda::DeviceRecordedTraffic
