/*
 * Pins how temperatures are converted, rounded and shown, which unit names are read and written,
 * and how service errors are worded and compared. A value that is missing or not finite ends as a
 * dash in text and as no value in a conversion.
 */
#include "ZazovoruVoda/Context/WeatherTemperatureUnit.h"

#include "ZazovoruVoda/Context/WeatherServiceError.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZazovoruVoda;

namespace WeatherTemperatureUnitTestCases {

TEST(WeatherTemperatureUnitTest, FormatTable)
{
    struct Row
    {
        WeatherTemperatureUnit unit;
        std::optional<double> celsius;
        const char *text;
    };
    // Halves round away from zero, and a result that rounds to zero loses its minus sign: -17.9 °C
    // is -0.22 °F and shows as "0°F". 1.7e308 is finite, but times 1.8 it overflows, so the check
    // must also cover the converted value.
    const Row rows[] = {
        {WeatherTemperatureUnit::celsius, 21.5, "22°C"},      {WeatherTemperatureUnit::celsius, -21.5, "-22°C"},
        {WeatherTemperatureUnit::celsius, -0.4, "0°C"},       {WeatherTemperatureUnit::celsius, -0.0, "0°C"},
        {WeatherTemperatureUnit::fahrenheit, 20, "68°F"},     {WeatherTemperatureUnit::fahrenheit, -17.9, "0°F"},
        {WeatherTemperatureUnit::celsius, std::nullopt, "—"}, {WeatherTemperatureUnit::celsius, NAN, "—"},
        {WeatherTemperatureUnit::fahrenheit, 1.7e308, "—"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(formatTemperature(row.unit, row.celsius), row.text) << (row.celsius ? *row.celsius : -999);
}

TEST(WeatherTemperatureUnitTest, RawValuesSymbolsAndTitles)
{
    EXPECT_EQ(encodeJson(WeatherTemperatureUnit::fahrenheit), "fahrenheit");
    EXPECT_EQ(decodeJson<WeatherTemperatureUnit>(Json("celsius")), WeatherTemperatureUnit::celsius);
    // An unknown unit name throws instead of falling back to a default.
    EXPECT_THROW(decodeJson<WeatherTemperatureUnit>(Json("kelvin")), DecodingError);
    EXPECT_EQ(temperatureUnitSymbol(WeatherTemperatureUnit::fahrenheit), "°F");
    EXPECT_EQ(temperatureUnitTitle(WeatherTemperatureUnit::celsius), "摄氏度 · °C");
    EXPECT_EQ(temperatureValue(WeatherTemperatureUnit::fahrenheit, 100), 212.0);
    EXPECT_EQ(temperatureValue(WeatherTemperatureUnit::celsius, INFINITY), std::nullopt);
}

TEST(WeatherTemperatureUnitTest, ErrorSentences)
{
    EXPECT_EQ(WeatherServiceError::httpStatus(503).message(), "天气服务暂不可用（503）。");
    EXPECT_EQ(WeatherServiceError::providerNotConfigured().message(), "尚未配置天气来源。");
    EXPECT_EQ(WeatherServiceError::httpStatus(503), WeatherServiceError::httpStatus(503));
    // The status code takes part in equality, not just the kind of error.
    EXPECT_FALSE(WeatherServiceError::httpStatus(503) == WeatherServiceError::httpStatus(502));
}

} // namespace WeatherTemperatureUnitTestCases
