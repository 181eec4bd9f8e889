#include "ZazovoruVoda/Context/WeatherTemperatureUnit.h"

#include <cmath>
#include <cstdio>

namespace ZazovoruVoda {

std::string_view temperatureUnitSymbol(WeatherTemperatureUnit unit)
{
    return unit == WeatherTemperatureUnit::fahrenheit ? "°F" : "°C";
}

std::string_view temperatureUnitTitle(WeatherTemperatureUnit unit)
{
    return unit == WeatherTemperatureUnit::fahrenheit ? "华氏度 · °F" : "摄氏度 · °C";
}

std::optional<double> temperatureValue(WeatherTemperatureUnit unit, std::optional<double> celsius)
{
    if (!celsius || !std::isfinite(*celsius))
        return std::nullopt;
    const double value = unit == WeatherTemperatureUnit::fahrenheit ? *celsius * 9.0 / 5.0 + 32.0 : *celsius;
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string formatTemperature(WeatherTemperatureUnit unit, std::optional<double> celsius)
{
    const auto value = temperatureValue(unit, celsius);
    if (!value)
        return "—";
    double rounded = std::round(*value);
    if (rounded == 0)
        rounded = 0; // drops the sign of a negative zero
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
    return std::string(buffer) + std::string(temperatureUnitSymbol(unit));
}

} // namespace ZazovoruVoda
