#pragma once

#include "ZazovoruVoda/Context/WeatherCity.h"
#include "ZazovoruVoda/Context/WeatherTemperatureUnit.h"
#include "ZazovoruVoda/Context/WorkbenchContextTimeZoneMode.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// What the user chose for the workbench clock and weather line: the document `context.json`. The clock follows the
/// saved city's zone, or the system zone without a city; an explicit zone of older documents is checked and dropped.
struct WorkbenchContextPreferences
{
    static constexpr std::int64_t kCurrentSchema = 2;

    std::int64_t schema = kCurrentSchema;
    /// An explicit zone; only older documents have one.
    std::optional<std::string> timeZoneIdentifier;
    WorkbenchContextTimeZoneMode timeZoneMode = WorkbenchContextTimeZoneMode::system;
    /// 12-hour clock when true.
    bool twelveHour = false;
    std::optional<WeatherCity> city;
    WeatherTemperatureUnit temperatureUnit = WeatherTemperatureUnit::celsius;

    /// The normalised value: schema 2, no explicit zone, mode `city` with a city and `system` without. Fails with
    /// `DarireriError::storage` for a schema other than 1 or 2 or a custom mode without zone,
    /// `WorkbenchDateError::invalidTimeZone` for an explicit zone the display rule refuses, and the city's error.
    WorkbenchContextPreferences validated() const;

    /// Reads the document object: "schema" (integer) and "twelveHour" (boolean) required; "timeZoneIdentifier",
    /// "city" optional (null counts as absent); "timeZoneMode" defaults to `custom` with a zone and `city` without;
    /// "temperatureUnit" to Celsius. A wrong type or an unknown raw value throws `DecodingError`.
    static WorkbenchContextPreferences fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const WorkbenchContextPreferences &, const WorkbenchContextPreferences &) = default;
};

} // namespace ZazovoruVoda
