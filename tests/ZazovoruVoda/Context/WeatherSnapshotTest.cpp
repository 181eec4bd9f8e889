/*
 * Checks which weather snapshots are accepted, how long one counts as fresh, which text its
 * weather code gives and whether it survives a trip through JSON. The validation tables run each
 * row through weatherOutcome, which turns a thrown error into a string, so acceptance and the kind
 * of refusal are compared in the same way. Snapshot rows start from a valid fixture and change it,
 * which ties the outcome to that change. Several limits appear as two rows, the last value
 * accepted and one just beyond it.
 */
#include "ZazovoruVoda/Context/WeatherSnapshot.h"

#include "ZazovoruVoda/Context/WeatherPresentation.h"

#include "WeatherFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::WeatherFixtures;

namespace WeatherSnapshotTestCases {

// The day key has to be a real calendar date in the exact form YYYY-MM-DD with ASCII digits; a
// blank after it or a month without its leading zero is enough to refuse it.
TEST(WeatherSnapshotTest, DayValidationTable)
{
    struct Row
    {
        const char *name;
        // In the braces below the third value is the high and the fourth the low, so
        // {"2024-03-01", 3, 5, 6} is a high of 5 under a low of 6.
        WeatherDayForecast day;
        bool passes;
    };
    // Both temperature limits are inclusive: a low of -100 and a high of 70 pass, -100.5 and 70.1
    // do not. Missing values are fine, even all at once, but NaN is refused although it is neither
    // above nor below a limit. 1900 has no leap day because it divides by 100 and not by 400,
    // while 2000 divides by both.
    const Row rows[] = {
        {"leap day", {"2024-02-29", 3, 5, 1}, true},
        {"no leap day in 2023", {"2023-02-29", 3, 5, 1}, false},
        {"February 30", {"2024-02-30", 3, 5, 1}, false},
        {"missing separator", {"2024-0301", 3, 5, 1}, false},
        {"single-digit month", {"2024-2-05", 3, 5, 1}, false},
        {"trailing blank", {"2024-02-05 ", 3, 5, 1}, false},
        {"full-width digits", {"２０２４-02-05", 3, 5, 1}, false},
        {"month 13", {"2024-13-01", 3, 5, 1}, false},
        {"high below low", {"2024-03-01", 3, 5, 6}, false},
        {"only a low of -100", {"2024-03-01", std::nullopt, std::nullopt, -100}, true},
        {"low of -100.5", {"2024-03-01", std::nullopt, std::nullopt, -100.5}, false},
        {"high of 70", {"2024-03-01", std::nullopt, 70, std::nullopt}, true},
        {"high of 70.1", {"2024-03-01", std::nullopt, 70.1, std::nullopt}, false},
        {"high NaN", {"2024-03-01", std::nullopt, std::nan(""), std::nullopt}, false},
        {"no values at all", {"2024-03-01", std::nullopt, std::nullopt, std::nullopt}, true},
        {"2000 is a leap year", {"2000-02-29", 3, 5, 1}, true},
        {"1900 is not", {"1900-02-29", 3, 5, 1}, false},
        {"first year of the plain Gregorian rules", {"1583-02-28", 3, 5, 1}, true},
        // Before the 1582 switch-over the calendar of record is the Julian one: 1500 was a leap year there, and
        // the ten days skipped in October 1582 never existed.
        {"Julian leap day", {"1500-02-29", 3, 5, 1}, true},
        {"skipped in October 1582", {"1582-10-10", 3, 5, 1}, false},
        {"last day before the switch-over", {"1582-10-04", 3, 5, 1}, true},
    };
    // The validated copy is discarded, since only the throw matters here; the name is printed on
    // failure to tell the rows apart.
    for (const Row &row : rows)
        EXPECT_EQ(weatherOutcome([&] { (void)row.day.validated(); }), row.passes ? "ok" : kInvalidResponse) << row.name;
}

TEST(WeatherSnapshotTest, SnapshotValidationTable)
{
    struct Row
    {
        const char *name;
        // Edits a valid snapshot in place before it is validated.
        std::function<void(WeatherSnapshot &)> change;
        std::string outcome;
    };
    // Times may disagree by up to an hour: an observation 3600 s after receipt passes, 3601 s does
    // not. Either a temperature or a weather code must be present, and one of them is enough.
    const Row rows[] = {
        {"as built", [](WeatherSnapshot &) {}, "ok"},
        {"bad city comes first",
         [](WeatherSnapshot &s) {
             // Two faults at once pin the order of the checks: the city error has to win over the
             // one for the empty provider.
             s.city.name = " ";
             s.providerID.clear();
         },
         kInvalidCity},
        {"no temperature and no code",
         [](WeatherSnapshot &s) {
             s.temperatureCelsius.reset();
             s.weatherCode.reset();
         },
         kInvalidResponse},
        {"weather code only", [](WeatherSnapshot &s) { s.temperatureCelsius.reset(); }, "ok"},
        {"observed 3600 s after receipt", [](WeatherSnapshot &s) { s.observedAt = s.receivedAt.addingSeconds(3600); },
         "ok"},
        {"observed 3601 s after receipt", [](WeatherSnapshot &s) { s.observedAt = s.receivedAt.addingSeconds(3601); },
         kInvalidResponse},
        {"plain http attribution", [](WeatherSnapshot &s) { s.attributionURL = "http://open-meteo.com/"; },
         kInvalidResponse},
        {"attribution without scheme", [](WeatherSnapshot &s) { s.attributionURL = "open-meteo.com"; },
         kInvalidResponse},
        {"empty attribution", [](WeatherSnapshot &s) { s.attribution.clear(); }, kInvalidResponse},
        {"empty provider", [](WeatherSnapshot &s) { s.providerID.clear(); }, kInvalidResponse},
        {"repeated day key", [](WeatherSnapshot &s) { (*s.dailyForecast)[1].dayKey = "2026-12-17"; }, kInvalidResponse},
        {"17 days",
         [](WeatherSnapshot &s) {
             // The 17 entries get distinct, valid keys from 2026-01-01 to 2026-01-17, so the count
             // is the only thing left to refuse. The zero is added while i + 1 is below 10: i = 8
             // gives "09" and i = 9 gives "10".
             s.dailyForecast->resize(17);
             for (int i = 0; i < 17; ++i)
                 (*s.dailyForecast)[i] = {"2026-01-" + std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1), 1, 5,
                                          1};
         },
         kInvalidResponse},
        {"16 days",
         [](WeatherSnapshot &s) {
             // Same filling with one day fewer, which puts the largest accepted forecast at 16
             // days.
             s.dailyForecast->resize(16);
             for (int i = 0; i < 16; ++i)
                 (*s.dailyForecast)[i] = {"2026-01-" + std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1), 1, 5,
                                          1};
         },
         "ok"},
        {"empty daily list", [](WeatherSnapshot &s) { s.dailyForecast->clear(); }, "ok"},
        {"bad day", [](WeatherSnapshot &s) { (*s.dailyForecast)[0].highCelsius = -5; }, kInvalidResponse},
        {"humidity 101", [](WeatherSnapshot &s) { s.relativeHumidityPercent = 101; }, kInvalidResponse},
        {"wind 600", [](WeatherSnapshot &s) { s.windSpeedKilometresPerHour = 600; }, "ok"},
        {"negative wind", [](WeatherSnapshot &s) { s.windSpeedKilometresPerHour = -0.1; }, kInvalidResponse},
        {"felt -150", [](WeatherSnapshot &s) { s.apparentTemperatureCelsius = -150; }, "ok"},
        {"felt 100.5", [](WeatherSnapshot &s) { s.apparentTemperatureCelsius = 100.5; }, kInvalidResponse},
        {"temperature 71", [](WeatherSnapshot &s) { s.temperatureCelsius = 71; }, kInvalidResponse},
        {"received 10^11 s after 1970",
         [](WeatherSnapshot &s) {
             // Both times move together, so the one-hour rule between them cannot be what refuses
             // this row.
             s.receivedAt = Date::fromUnixSeconds(1e11);
             s.observedAt = s.receivedAt;
         },
         kInvalidResponse},
        {"received infinitely late", [](WeatherSnapshot &s) { s.receivedAt = Date{INFINITY}; }, kInvalidResponse},
    };
    for (const Row &row : rows) {
        // Built anew for each row, so a change cannot leak into the next one.
        WeatherSnapshot snapshot = snapshotAt(beijing(), 800000000);
        row.change(snapshot);
        // The inner comparison is reached only when validation does not throw; it shows that an
        // accepted snapshot comes back unaltered.
        EXPECT_EQ(weatherOutcome([&] { EXPECT_EQ(snapshot.validated(), snapshot); }), row.outcome) << row.name;
    }
}

TEST(WeatherSnapshotTest, FreshnessWindow)
{
    WeatherSnapshot snapshot = snapshotAt(berlin(), 1000);
    // Receipt and observation now share one instant, so at 2800 the age is 1800 s by either of
    // them. That age is still fresh, and a millisecond more is not.
    snapshot.observedAt = Date{1000};
    EXPECT_TRUE(snapshot.isFresh(Date{2800}, 1800));
    EXPECT_FALSE(snapshot.isFresh(Date{2800.001}, 1800));
    // Up to 5 s received and 900 s observed in the future still counts.
    EXPECT_TRUE(snapshot.isFresh(Date{995}, 1800));
    // 994.9 puts receipt 5.1 s ahead of now, just past the 5 s allowed.
    EXPECT_FALSE(snapshot.isFresh(Date{994.9}, 1800));
    // With receipt and now both at 0, only the observation lies in the future, so its own 900 s
    // limit decides.
    snapshot.receivedAt = Date{0};
    snapshot.observedAt = Date{900};
    EXPECT_TRUE(snapshot.isFresh(Date{0}, 1800));
    snapshot.observedAt = Date{901};
    EXPECT_FALSE(snapshot.isFresh(Date{0}, 1800));
    // A time that is not a number must count as stale; a check written as "too old means stale"
    // would let it through, because comparisons with NaN are false.
    EXPECT_FALSE(snapshot.isFresh(Date{NAN}, 1800));
}

TEST(WeatherSnapshotTest, ConditionNames)
{
    // Unassigned codes get the same text as a missing one, including 94, which lies between codes
    // that have a name.
    const std::pair<std::optional<std::int64_t>, const char *> rows[] = {
        {0, "晴"},
        {3, "阴"},
        {48, "雾"},
        {57, "冻毛毛雨"},
        {77, "雪"},
        {86, "阵雪"},
        {97, "雷暴"},
        {99, "雷暴伴冰雹"},
        {94, "天气状况未知"},
        {-1, "天气状况未知"},
        {std::nullopt, "天气状况未知"},
    };
    for (const auto &[code, text] : rows) {
        WeatherSnapshot snapshot = snapshotAt(berlin(), 0);
        snapshot.weatherCode = code;
        // -999 merely stands for "no code" in the failure message.
        EXPECT_EQ(snapshot.conditionText(), text) << (code ? *code : -999);
    }
}

TEST(WeatherSnapshotTest, JsonRoundTripAndMissingDailyBlock)
{
    // The quarter second has an exact binary form, so the round trip can be compared for equality
    // without a tolerance.
    WeatherSnapshot snapshot = snapshotAt(beijing(), 789012345.25);
    EXPECT_EQ(WeatherSnapshot::fromJson(snapshot.toJson(), {}), snapshot);

    // Absent optional values are left out of the JSON altogether instead of being written as null,
    // and reading them back gives absent values again.
    snapshot.dailyForecast.reset();
    snapshot.isDay.reset();
    const Json json = snapshot.toJson();
    EXPECT_FALSE(json.contains("dailyForecast"));
    EXPECT_FALSE(json.contains("isDay"));
    EXPECT_EQ(WeatherSnapshot::fromJson(json, {}), snapshot);
    // The fixture sets the observation 600 s before receipt.
    EXPECT_EQ(json["observedAt"], 789012345.25 - 600);

    WeatherSnapshot empty = snapshot;
    // emplace() creates a list with no days, which must stay distinct from having no list.
    empty.dailyForecast.emplace();
    EXPECT_NE(empty, snapshot) << "an empty forecast differs from none";

    Json spaced = json;
    // The blank makes the address unreadable as a URL, so reading fails with a decoding error
    // before the validation error could arise.
    spaced["attributionURL"] = "https://open meteo.com/";
    EXPECT_EQ(weatherOutcome([&] { WeatherSnapshot::fromJson(spaced, {}); }), "decoding");
}

TEST(WeatherSnapshotTest, PresentationHasCurrentReadingOnlyWhenCurrentOrCached)
{
    // Going through all cases means a newly listed freshness value is expected to have no current
    // reading until it is named here.
    for (const WeatherFreshness freshness : allCases<WeatherFreshness>()) {
        WeatherPresentation presentation;
        presentation.freshness = freshness;
        EXPECT_EQ(presentation.hasCurrentReading(),
                  freshness == WeatherFreshness::current || freshness == WeatherFreshness::cached)
            << rawValue(freshness);
    }
}

} // namespace WeatherSnapshotTestCases
