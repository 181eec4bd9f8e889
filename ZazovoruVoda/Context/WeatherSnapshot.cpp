#include "ZazovoruVoda/Context/WeatherSnapshot.h"

#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <cmath>

namespace ZazovoruVoda {
namespace {

bool weatherSnapshotInRange(const std::optional<double> &value, double lowest, double highest)
{
    return !value || (std::isfinite(*value) && *value >= lowest && *value <= highest);
}

bool weatherSnapshotDateStorable(Date date)
{
    return date.isFinite() && std::fabs(date.unixSeconds()) < 1e11;
}

/// The scheme of an absolute address (RFC 3986: a letter, then letters, digits, "+", "-" or "."), before ":".
std::string_view weatherSnapshotScheme(std::string_view address)
{
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(address[0]))
        return {};
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = address[i];
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return {};
    }
    return address.substr(0, colon);
}

/// An address as a URL would accept it: no blanks or control characters, nothing outside ASCII left unescaped.
bool weatherSnapshotIsAddress(const std::string &text)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
            c == '{' || c == '|' || c == '}')
            return false;
    }
    return true;
}

} // namespace

WeatherSnapshot WeatherSnapshot::validated() const
{
    (void)city.validated();
    if (dailyForecast) {
        if (dailyForecast->size() > kMaximumForecastDays)
            throw WeatherServiceError::invalidResponse();
        for (std::size_t i = 0; i < dailyForecast->size(); ++i) {
            const WeatherDayForecast &day = (*dailyForecast)[i];
            for (std::size_t j = 0; j < i; ++j)
                if (Text::canonicallyEqual((*dailyForecast)[j].dayKey, day.dayKey))
                    throw WeatherServiceError::invalidResponse();
            (void)day.validated();
        }
    }
    if (!weatherSnapshotDateStorable(observedAt) || !weatherSnapshotDateStorable(receivedAt))
        throw WeatherServiceError::invalidResponse();
    if (observedAt.secondsSinceReferenceDate - receivedAt.secondsSinceReferenceDate > 3600)
        throw WeatherServiceError::invalidResponse();
    if (!weatherSnapshotInRange(temperatureCelsius, -100, 70) || (!temperatureCelsius && !weatherCode))
        throw WeatherServiceError::invalidResponse();
    if (!weatherSnapshotInRange(apparentTemperatureCelsius, -150, 100) ||
        !weatherSnapshotInRange(relativeHumidityPercent, 0, 100) ||
        !weatherSnapshotInRange(windSpeedKilometresPerHour, 0, 600))
        throw WeatherServiceError::invalidResponse();
    if (providerID.empty())
        throw WeatherServiceError::invalidResponse();
    if (weatherSnapshotScheme(attributionURL) != "https")
        throw WeatherServiceError::invalidResponse();
    if (attribution.empty())
        throw WeatherServiceError::invalidResponse();
    return *this;
}

std::string_view weatherConditionText(std::optional<std::int64_t> weatherCode)
{
    if (!weatherCode)
        return "天气状况未知";
    switch (*weatherCode) {
    case 0:
        return "晴";
    case 1:
        return "大部晴朗";
    case 2:
        return "局部多云";
    case 3:
        return "阴";
    case 45:
    case 48:
        return "雾";
    case 51:
    case 53:
    case 55:
        return "毛毛雨";
    case 56:
    case 57:
        return "冻毛毛雨";
    case 61:
    case 63:
    case 65:
        return "雨";
    case 66:
    case 67:
        return "冻雨";
    case 71:
    case 73:
    case 75:
    case 77:
        return "雪";
    case 80:
    case 81:
    case 82:
        return "阵雨";
    case 85:
    case 86:
        return "阵雪";
    case 95:
    case 97:
        return "雷暴";
    case 96:
    case 99:
        return "雷暴伴冰雹";
    default:
        return "天气状况未知";
    }
}

std::string_view WeatherSnapshot::conditionText() const
{
    return weatherConditionText(weatherCode);
}

bool WeatherSnapshot::isFresh(Date now, double maxAgeSeconds) const
{
    const double receiptAge = now.secondsSinceReferenceDate - receivedAt.secondsSinceReferenceDate;
    const double observationAge = now.secondsSinceReferenceDate - observedAt.secondsSinceReferenceDate;
    if (!std::isfinite(receiptAge) || !std::isfinite(observationAge))
        return false;
    return receiptAge >= -5 && receiptAge <= maxAgeSeconds && observationAge >= -900 && observationAge <= maxAgeSeconds;
}

WeatherSnapshot WeatherSnapshot::fromJson(const Json &json, const std::string &path)
{
    if (!json.is_object())
        JsonDetail::throwTypeMismatch(path, "object", json);
    const JsonObjectReader reader(json, path);
    WeatherSnapshot snapshot;
    snapshot.city = reader.required<WeatherCity>("city");
    snapshot.observedAt = reader.required<Date>("observedAt");
    snapshot.receivedAt = reader.required<Date>("receivedAt");
    snapshot.temperatureCelsius = reader.optional<double>("temperatureCelsius");
    snapshot.apparentTemperatureCelsius = reader.optional<double>("apparentTemperatureCelsius");
    snapshot.relativeHumidityPercent = reader.optional<double>("relativeHumidityPercent");
    snapshot.windSpeedKilometresPerHour = reader.optional<double>("windSpeedKilometresPerHour");
    snapshot.weatherCode = reader.optional<std::int64_t>("weatherCode");
    snapshot.isDay = reader.optional<bool>("isDay");
    snapshot.providerID = reader.required<std::string>("providerID");
    snapshot.attribution = reader.required<std::string>("attribution");
    snapshot.attributionURL = reader.required<std::string>("attributionURL");
    if (!weatherSnapshotIsAddress(snapshot.attributionURL))
        throw DecodingError(DecodingError::Kind::dataCorrupted, reader.pathOf("attributionURL"), "地址无效。");
    snapshot.dailyForecast = reader.optional<std::vector<WeatherDayForecast>>("dailyForecast");
    return snapshot;
}

bool operator==(const WeatherSnapshot &a, const WeatherSnapshot &b)
{
    return a.city == b.city && a.observedAt == b.observedAt && a.receivedAt == b.receivedAt &&
           a.temperatureCelsius == b.temperatureCelsius &&
           a.apparentTemperatureCelsius == b.apparentTemperatureCelsius &&
           a.relativeHumidityPercent == b.relativeHumidityPercent &&
           a.windSpeedKilometresPerHour == b.windSpeedKilometresPerHour && a.weatherCode == b.weatherCode &&
           a.isDay == b.isDay && Text::canonicallyEqual(a.providerID, b.providerID) &&
           Text::canonicallyEqual(a.attribution, b.attribution) && a.attributionURL == b.attributionURL &&
           a.dailyForecast == b.dailyForecast;
}

Json WeatherSnapshot::toJson() const
{
    Json json = Json::object();
    json["city"] = city.toJson();
    json["observedAt"] = observedAt.secondsSinceReferenceDate;
    json["receivedAt"] = receivedAt.secondsSinceReferenceDate;
    setIfPresent(json, "temperatureCelsius", temperatureCelsius);
    setIfPresent(json, "apparentTemperatureCelsius", apparentTemperatureCelsius);
    setIfPresent(json, "relativeHumidityPercent", relativeHumidityPercent);
    setIfPresent(json, "windSpeedKilometresPerHour", windSpeedKilometresPerHour);
    setIfPresent(json, "weatherCode", weatherCode);
    setIfPresent(json, "isDay", isDay);
    json["providerID"] = providerID;
    json["attribution"] = attribution;
    json["attributionURL"] = attributionURL;
    setIfPresent(json, "dailyForecast", dailyForecast);
    return json;
}

} // namespace ZazovoruVoda
