#include "ZazovoruVoda/Device/DeviceCardPreference.h"

namespace ZazovoruVoda {

DeviceCardPreference DeviceCardPreference::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return DeviceCardPreference{
        reader.required<DeviceCardID>("id"),        reader.required<std::int64_t>("columns"),
        reader.required<std::int64_t>("rows"),      reader.required<bool>("visible"),
        reader.required<DeviceMeterStyle>("meter"),
    };
}

Json DeviceCardPreference::toJson() const
{
    Json json = Json::object();
    json["id"] = encodeJson(id);
    json["columns"] = columns;
    json["rows"] = rows;
    json["visible"] = visible;
    json["meter"] = encodeJson(meter);
    return json;
}

std::optional<DeviceCardSize> resized(DeviceCardID card, const DeviceCardPreference &from, bool horizontal,
                                      bool growing)
{
    const std::int64_t current = horizontal ? from.columns : from.rows;
    std::optional<DeviceCardSize> best;
    // The closest candidate is the smallest value above (growing) or the largest below (shrinking); comparing the
    // values instead of their distances cannot overflow for any stored value. Strict comparisons keep the earlier
    // size on a tie.
    for (const DeviceCardSize &size : sizes(card)) {
        const std::int64_t value = horizontal ? size.columns : size.rows;
        if (growing ? value <= current : value >= current)
            continue;
        if (!best) {
            best = size;
            continue;
        }
        const std::int64_t bestValue = horizontal ? best->columns : best->rows;
        if (growing ? value < bestValue : value > bestValue)
            best = size;
    }
    return best;
}

} // namespace ZazovoruVoda
