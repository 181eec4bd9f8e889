#include "ZazovoruVoda/Device/DeviceNetworkMonth.h"

namespace ZazovoruVoda {

DeviceNetworkMonth DeviceNetworkMonth::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    DeviceNetworkMonth month;
    month.totals = reader.required<DeviceNetworkDay>("totals");
    month.firstDay = reader.required<std::string>("firstDay");
    month.lastDay = reader.required<std::string>("lastDay");
    month.recordedDays = reader.required<std::int64_t>("recordedDays");
    return month;
}

Json DeviceNetworkMonth::toJson() const
{
    return Json{
        {"totals", totals.toJson()},
        {"firstDay", firstDay},
        {"lastDay", lastDay},
        {"recordedDays", recordedDays},
    };
}

} // namespace ZazovoruVoda
