#pragma once

#include "ZazovoruVoda/Context/WeatherCity.h"
#include "ZazovoruVoda/Context/WeatherTemperatureUnit.h"
#include "ZazovoruVoda/Context/WorkbenchContextPreferences.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <optional>
#include <string>

namespace QuorvelDarireri {

/// The weather dialog's unsaved choice: a city (none follows the system zone), the clock format and the unit, with
/// the preferences it was made from as the baseline of `hasChanges`.
struct WorkbenchLocationDraft
{
    std::optional<ZazovoruVoda::WeatherCity> city;
    bool twelveHour = false;
    ZazovoruVoda::WeatherTemperatureUnit temperatureUnit = ZazovoruVoda::WeatherTemperatureUnit::celsius;
    ZazovoruVoda::WorkbenchContextPreferences saved;

    explicit WorkbenchLocationDraft(const ZazovoruVoda::WorkbenchContextPreferences &preferences)
        : city(preferences.city), twelveHour(preferences.twelveHour), temperatureUnit(preferences.temperatureUnit),
          saved(preferences)
    {
    }

    /// The city (all seven fields), the clock format or the unit differs from the baseline; the saved zone mode
    /// takes no part.
    bool hasChanges() const;
    /// The city's zone, or the system's without a city.
    std::string timeZoneIdentifier() const;
    /// The time of day of `at` in the draft's zone (the system's when that names none): "a h:mm" or "HH:mm".
    std::string timeText(ZazovoruVoda::Date at) const;
    /// "city" with a city, "system" without: the zone argument of the save.
    std::string zoneSelection() const { return city ? "city" : "system"; }
};

/// The clock dialog's draft: changed exactly when the two flags differ.
struct WorkbenchClockDraft
{
    bool twelveHour = false;
    bool savedTwelveHour = false;

    explicit WorkbenchClockDraft(const ZazovoruVoda::WorkbenchContextPreferences &preferences)
        : twelveHour(preferences.twelveHour), savedTwelveHour(preferences.twelveHour)
    {
    }
    bool hasChanges() const { return twelveHour != savedTwelveHour; }
};

/// A city draft: changed when exactly one side is absent or the two cities differ in any field.
struct WorkbenchWeatherDraft
{
    std::optional<ZazovoruVoda::WeatherCity> city;
    std::optional<ZazovoruVoda::WeatherCity> savedCity;

    explicit WorkbenchWeatherDraft(std::optional<ZazovoruVoda::WeatherCity> seed)
        : city(seed), savedCity(std::move(seed))
    {
    }
    WorkbenchWeatherDraft(std::optional<ZazovoruVoda::WeatherCity> draftCity,
                          std::optional<ZazovoruVoda::WeatherCity> saved)
        : city(std::move(draftCity)), savedCity(std::move(saved))
    {
    }
    bool hasChanges() const
    {
        if (!city || !savedCity)
            return city.has_value() != savedCity.has_value();
        return !(*city == *savedCity);
    }
};

} // namespace QuorvelDarireri
