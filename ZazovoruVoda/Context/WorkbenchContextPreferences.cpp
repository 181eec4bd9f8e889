#include "ZazovoruVoda/Context/WorkbenchContextPreferences.h"

#include "ZazovoruVoda/Calendar/WorkbenchDateContext.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"

namespace ZazovoruVoda {

WorkbenchContextPreferences WorkbenchContextPreferences::validated() const
{
    if (schema != 1 && schema != 2)
        throw DarireriError::storage("城市与时间设置版本无法读取，原文件已保留。");
    if (timeZoneIdentifier)
        (void)WorkbenchDateContext(*timeZoneIdentifier);
    if (timeZoneMode == WorkbenchContextTimeZoneMode::custom && !timeZoneIdentifier)
        throw DarireriError::storage("自定义时区缺少有效设置。");
    WorkbenchContextPreferences normalised;
    if (city)
        normalised.city = city->validated();
    normalised.schema = kCurrentSchema;
    normalised.timeZoneMode = city ? WorkbenchContextTimeZoneMode::city : WorkbenchContextTimeZoneMode::system;
    normalised.twelveHour = twelveHour;
    normalised.temperatureUnit = temperatureUnit;
    return normalised;
}

WorkbenchContextPreferences WorkbenchContextPreferences::fromJson(const Json &json, const std::string &path)
{
    if (!json.is_object())
        JsonDetail::throwTypeMismatch(path, "object", json);
    const JsonObjectReader reader(json, path);
    WorkbenchContextPreferences preferences;
    preferences.schema = reader.required<std::int64_t>("schema");
    preferences.timeZoneIdentifier = reader.optional<std::string>("timeZoneIdentifier");
    preferences.timeZoneMode = reader.valueOr<WorkbenchContextTimeZoneMode>(
        "timeZoneMode",
        preferences.timeZoneIdentifier ? WorkbenchContextTimeZoneMode::custom : WorkbenchContextTimeZoneMode::city);
    preferences.twelveHour = reader.required<bool>("twelveHour");
    preferences.city = reader.optional<WeatherCity>("city");
    preferences.temperatureUnit =
        reader.valueOr<WeatherTemperatureUnit>("temperatureUnit", WeatherTemperatureUnit::celsius);
    return preferences;
}

Json WorkbenchContextPreferences::toJson() const
{
    Json json = Json::object();
    json["schema"] = schema;
    setIfPresent(json, "timeZoneIdentifier", timeZoneIdentifier);
    json["timeZoneMode"] = encodeJson(timeZoneMode);
    json["twelveHour"] = twelveHour;
    if (city)
        json["city"] = city->toJson();
    json["temperatureUnit"] = encodeJson(temperatureUnit);
    return json;
}

} // namespace ZazovoruVoda
