#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The unit temperatures are shown in; stored as its raw value. The declaration order is the order of the choice.
enum class WeatherTemperatureUnit { celsius, fahrenheit };

template <> struct EnumCases<WeatherTemperatureUnit>
{
    static constexpr std::pair<WeatherTemperatureUnit, std::string_view> values[] = {
        {WeatherTemperatureUnit::celsius, "celsius"},
        {WeatherTemperatureUnit::fahrenheit, "fahrenheit"},
    };
};

/// "°C" or "°F".
std::string_view temperatureUnitSymbol(WeatherTemperatureUnit unit);
/// The label of the unit choice: "摄氏度 · °C" or "华氏度 · °F".
std::string_view temperatureUnitTitle(WeatherTemperatureUnit unit);
/// The value in the unit; none for a missing or non-finite input or result.
std::optional<double> temperatureValue(WeatherTemperatureUnit unit, std::optional<double> celsius);
/// The temperature text of a reading: the value rounded half away from zero, never "-0", with the symbol and no
/// space ("22°C", "68°F"); "—" when there is no finite value.
std::string formatTemperature(WeatherTemperatureUnit unit, std::optional<double> celsius);

} // namespace ZazovoruVoda
