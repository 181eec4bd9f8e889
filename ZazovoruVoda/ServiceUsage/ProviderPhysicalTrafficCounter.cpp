#include "ZazovoruVoda/ServiceUsage/ProviderPhysicalTrafficCounter.h"

namespace ZazovoruVoda {

ProviderPhysicalTrafficCounter ProviderPhysicalTrafficCounter::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return ProviderPhysicalTrafficCounter{
        .epoch = reader.required<Date>("epoch"),
        .received = reader.required<std::uint64_t>("received"),
        .sent = reader.required<std::uint64_t>("sent"),
    };
}

Json ProviderPhysicalTrafficCounter::toJson() const
{
    return Json{{"epoch", encodeJson(epoch)}, {"received", received}, {"sent", sent}};
}

} // namespace ZazovoruVoda
