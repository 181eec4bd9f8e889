#include "ZazovoruVoda/Device/DeviceNetworkCounter.h"

namespace ZazovoruVoda {

DeviceNetworkCounter DeviceNetworkCounter::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return DeviceNetworkCounter{reader.required<std::uint64_t>("received"), reader.required<std::uint64_t>("sent")};
}

Json DeviceNetworkCounter::toJson() const
{
    return Json{{"received", received}, {"sent", sent}};
}

} // namespace ZazovoruVoda
