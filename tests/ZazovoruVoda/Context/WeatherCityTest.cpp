#include "ZazovoruVoda/Context/WeatherCity.h"

#include "WeatherFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::WeatherFixtures;

namespace WeatherCityTestCases {

TEST(WeatherCityTest, ValidationTable)
{
    struct Row
    {
        const char *name;
        std::function<void(WeatherCity &)> change;
        bool passes;
    };
    const Row rows[] = {
        {"as found", [](WeatherCity &) {}, true},
        {"name of two blanks", [](WeatherCity &c) { c.name = "  "; }, false},
        {"name with blanks around", [](WeatherCity &c) { c.name = " 北京 "; }, true},
        {"name of only a line break", [](WeatherCity &c) { c.name = "\n"; }, false},
        {"empty id", [](WeatherCity &c) { c.id.clear(); }, false},
        {"id of 200 characters", [](WeatherCity &c) { c.id = std::string(200, 'x'); }, true},
        {"id of 201 characters", [](WeatherCity &c) { c.id = std::string(201, 'x'); }, false},
        // 200 Chinese characters are 600 bytes: the limit counts what the user sees.
        {"name of 200 Chinese characters",
         [](WeatherCity &c) {
             c.name.clear();
             for (int i = 0; i < 200; ++i)
                 c.name += "京";
         },
         true},
        {"name of 201 Chinese characters",
         [](WeatherCity &c) {
             c.name.clear();
             for (int i = 0; i < 201; ++i)
                 c.name += "京";
         },
         false},
        {"north pole, date line",
         [](WeatherCity &c) {
             c.latitude = 90;
             c.longitude = -180;
         },
         true},
        {"latitude 90.0001", [](WeatherCity &c) { c.latitude = 90.0001; }, false},
        {"longitude 180.5", [](WeatherCity &c) { c.longitude = 180.5; }, false},
        {"latitude NaN", [](WeatherCity &c) { c.latitude = std::nan(""); }, false},
        {"longitude infinite", [](WeatherCity &c) { c.longitude = INFINITY; }, false},
        {"unknown zone", [](WeatherCity &c) { c.timeZoneIdentifier = "Invalid/Nowhere"; }, false},
        {"empty zone", [](WeatherCity &c) { c.timeZoneIdentifier.clear(); }, false},
        {"UTC", [](WeatherCity &c) { c.timeZoneIdentifier = "UTC"; }, true},
        {"no area and country",
         [](WeatherCity &c) {
             c.administrativeArea.reset();
             c.country = "";
         },
         true},
    };
    for (const Row &row : rows) {
        WeatherCity city = beijing();
        row.change(city);
        const std::string outcome = weatherOutcome([&] { EXPECT_EQ(city.validated(), city); });
        EXPECT_EQ(outcome, row.passes ? "ok" : kInvalidCity) << row.name;
    }
}

TEST(WeatherCityTest, DisplayNameDropsMissingEmptyAndRepeatedParts)
{
    struct Row
    {
        const char *name;
        std::optional<std::string> area;
        std::optional<std::string> country;
        std::string expected;
    };
    const Row rows[] = {
        {"all three", "北京市", "中国", "北京 · 北京市 · 中国"},
        {"area and country repeat the name", "北京", "北京", "北京"},
        {"missing area", std::nullopt, "中国", "北京 · 中国"},
        {"empty country", "北京市", "", "北京 · 北京市"},
        {"country repeats the area", "Hessen", "Hessen", "北京 · Hessen"},
    };
    for (const Row &row : rows) {
        WeatherCity city = beijing();
        city.administrativeArea = row.area;
        city.country = row.country;
        EXPECT_EQ(city.displayName(), row.expected) << row.name;
    }
    // Canonically equivalent spellings are one part: "é" composed and decomposed.
    WeatherCity city = berlin();
    city.name = "Montr\xC3\xA9"
                "al";
    city.administrativeArea = "Montre\xCC\x81"
                              "al";
    city.country = "Canada";
    EXPECT_EQ(city.displayName(), "Montr\xC3\xA9"
                                  "al · Canada");
}

TEST(WeatherCityTest, EqualityAndHashFollowCanonicalTextAndNumbers)
{
    WeatherCity composed = berlin();
    composed.name = "K\xC3\xB6ln";
    WeatherCity decomposed = composed;
    decomposed.name = "Ko\xCC\x88ln";
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(std::hash<WeatherCity>{}(composed), std::hash<WeatherCity>{}(decomposed));

    WeatherCity positiveZero = berlin();
    positiveZero.longitude = 0.0;
    WeatherCity negativeZero = berlin();
    negativeZero.longitude = -0.0;
    EXPECT_EQ(positiveZero, negativeZero);
    EXPECT_EQ(std::hash<WeatherCity>{}(positiveZero), std::hash<WeatherCity>{}(negativeZero));

    WeatherCity missingArea = berlin();
    missingArea.administrativeArea.reset();
    WeatherCity emptyArea = berlin();
    emptyArea.administrativeArea = "";
    EXPECT_NE(missingArea, emptyArea);
    WeatherCity moved = berlin();
    moved.latitude += 1e-9;
    EXPECT_NE(moved, berlin());
}

TEST(WeatherCityTest, JsonLeavesOutMissingOptionalsAndReadsNullAsMissing)
{
    WeatherCity city = berlin();
    city.country.reset();
    const Json json = city.toJson();
    EXPECT_FALSE(json.contains("country"));
    EXPECT_EQ(WeatherCity::fromJson(json, {}), city);

    Json withNull = json;
    withNull["administrativeArea"] = nullptr;
    withNull["extra"] = "ignored";
    EXPECT_FALSE(WeatherCity::fromJson(withNull, {}).administrativeArea.has_value());

    Json missingZone = json;
    missingZone.erase("timeZoneIdentifier");
    EXPECT_EQ(weatherOutcome([&] { WeatherCity::fromJson(missingZone, {}); }), "decoding");
    Json textLatitude = json;
    textLatitude["latitude"] = "52.5";
    EXPECT_EQ(weatherOutcome([&] { WeatherCity::fromJson(textLatitude, {}); }), "decoding");
}

} // namespace WeatherCityTestCases
