/*
 * Checks that the glance, the reading of the context handed to other pages, agrees with the model
 * it comes from. The model is changed by a save or by a zone notice, the source announces this
 * through its signals, and the next call of glance() must return the new state. The same source is
 * also read as a WorkbenchZoneReading, which has a changed signal of its own. Time is fixed by a
 * fake wall clock and the machine's zone by a scoped override, so the clock texts can be compared
 * exactly.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"

#include "QuorvelDarireri/Fakes/FakeContextSystemClock.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include "Support/ScopedDefaultTimeZone.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::Date;
using ZazovoruVoda::WeatherTemperatureUnit;

/// 2026-10-25 02:24:37 UTC.
const Date kGlanceNow = *ZazovoruVoda::Calendar("UTC").date(2026, 10, 25, 2, 24, 37);

// The order of the members matters. The model is given the addresses of both clocks and works in
// the folder, so it is declared last and destroyed first.
struct ContextGlanceFixture
{
    ZazovoruVodaTests::TemporaryFolder folder;
    FakeContextSystemClock clock;
    const ZazovoruVoda::FakeWallClock wallClock{kGlanceNow};
    std::unique_ptr<WorkbenchContextModel> model;

    ContextGlanceFixture()
    {
        WorkbenchContextModel::Environment environment;
        environment.systemClock = &clock;
        environment.clock = &wallClock;
        model = std::make_unique<WorkbenchContextModel>(folder.path() / "Context",
                                                        std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false),
                                                        std::move(environment));
    }
};

// The other pages read the context only through its glance: every text it makes must be the model's own, after
// every kind of save, and a save must be seen at the next read; the zone and place the usage pages date their rows
// by are the same through the glance's zone reading, whose word comes with every save.
TEST(WorkbenchContextGlanceTest, TheGlanceTextsAreTheModelsAfterEverySave)
{
    // Set before the fixture, so that the model already starts in this zone and does not depend on
    // the machine running the test.
    const ZazovoruVodaTests::ScopedDefaultTimeZone machine("Asia/Shanghai");
    ContextGlanceFixture fixture;
    WorkbenchContextModel &model = *fixture.model;
    WorkbenchContextGlanceSource &source = model.glanceSource();
    EXPECT_EQ(&source, &model.glanceSource()) << "one glance per model";
    int changes = 0;
    QObject::connect(&source, &WorkbenchContextGlanceSource::changed, [&changes] { ++changes; });
    // The same object through its zone interface. Its changed signal is connected and counted
    // separately, since a listener of one signal hears nothing of the other.
    const WorkbenchZoneReading &zone = source;
    int zoneWords = 0;
    QObject::connect(&zone, &WorkbenchZoneReading::changed, [&zoneWords] { ++zoneWords; });

    struct Row
    {
        const char *name;
        // Without a value the row has no city and the model follows the system zone; otherwise the
        // zone belongs to an invented city.
        std::optional<const char *> zone;
        bool twelveHour;
        WeatherTemperatureUnit unit;
    };
    for (const Row &row :
         {Row{"no city, 24-hour, Celsius", std::nullopt, false, WeatherTemperatureUnit::celsius},
          Row{"no city, 12-hour, Fahrenheit", std::nullopt, true, WeatherTemperatureUnit::fahrenheit},
          Row{"half an hour east", "Asia/Kolkata", false, WeatherTemperatureUnit::celsius},
          Row{"west in summer, 12-hour", "America/New_York", true, WeatherTemperatureUnit::fahrenheit}}) {
        SCOPED_TRACE(row.name);
        // The settings left by the row before are the starting point, so city and zone mode are
        // reset below before a row may set them again.
        auto preferences = model.settings();
        preferences.twelveHour = row.twelveHour;
        preferences.temperatureUnit = row.unit;
        preferences.city = std::nullopt;
        preferences.timeZoneMode = ZazovoruVoda::WorkbenchContextTimeZoneMode::system;
        if (row.zone) {
            preferences.city = ZazovoruVoda::WeatherCity{
                std::string("glance:") + *row.zone, "某城", std::nullopt, std::nullopt, 10, 10, *row.zone};
            preferences.timeZoneMode = ZazovoruVoda::WorkbenchContextTimeZoneMode::city;
        }
        // The counters are compared with their state before the save, which leaves open how many
        // signals one save sends.
        const int before = changes;
        const int zoneWordsBefore = zoneWords;
        ASSERT_TRUE(model.save(preferences));
        EXPECT_GT(changes, before) << "a save is announced";
        EXPECT_GT(zoneWords, zoneWordsBefore) << "the zone's readers hear of it";
        EXPECT_EQ(zone.timeZoneIdentifier(), model.timeZoneIdentifier());
        EXPECT_EQ(zone.locationTitle(), model.locationTitle());

        // Fetched again after the save, because the promise concerns the next read and not a
        // glance taken earlier.
        const WorkbenchContextGlance &glance = source.glance();
        EXPECT_EQ(glance.settings, model.settings());
        EXPECT_EQ(glance.timeZoneIdentifier, model.timeZoneIdentifier());
        EXPECT_EQ(glance.timeZone.timeZoneIdentifier(), model.timeZone().timeZoneIdentifier());
        EXPECT_EQ(glance.locationTitle, model.locationTitle());
        EXPECT_EQ(glance.weatherSummary, model.weatherSummary());
        // The glance has to be told the moment, while the model takes it itself; source.now()
        // supplies it here.
        EXPECT_EQ(glance.headerText(source.now()), model.headerText());
        EXPECT_EQ(glance.temperatureUnit(), row.unit);
        for (const bool seconds : {false, true})
            EXPECT_EQ(glance.clockText(kGlanceNow, seconds), model.clockText(kGlanceNow, seconds));
        // No reading, a value that rounds to zero from below and one on a half: the places where
        // two ways of writing a temperature would part first.
        for (const std::optional<double> celsius :
             {std::optional<double>(), std::optional<double>(-0.4), std::optional<double>(21.5)})
            EXPECT_EQ(glance.temperatureText(celsius), model.temperatureText(celsius));
    }
}

TEST(WorkbenchContextGlanceTest, AZoneChangeOfTheMachineReachesTheNextRead)
{
    // Held by pointer so that the first zone can be ended in the middle of the test.
    auto machine = std::make_unique<ZazovoruVodaTests::ScopedDefaultTimeZone>("Asia/Shanghai");
    ContextGlanceFixture fixture;
    WorkbenchContextGlanceSource &source = fixture.model->glanceSource();
    ASSERT_EQ(source.glance().timeZoneIdentifier, "Asia/Shanghai");
    // 02:24 UTC is 10:24 at UTC+8.
    EXPECT_EQ(source.glance().clockText(kGlanceNow, false), "10:24");

    // Reset on its own line: a direct assignment would build the Tokyo override first and destroy
    // the Shanghai one after it, so the old one's cleanup would run last.
    machine.reset();
    machine = std::make_unique<ZazovoruVodaTests::ScopedDefaultTimeZone>("Asia/Tokyo");
    const WorkbenchZoneReading &zone = source;
    int zoneWords = 0;
    QObject::connect(&zone, &WorkbenchZoneReading::changed, [&zoneWords] { ++zoneWords; });
    // Passes the notice of a zone change to the model directly; the fake system clock takes no
    // part.
    fixture.model->systemTimeZoneChanged();
    EXPECT_EQ(zoneWords, 1);
    EXPECT_EQ(zone.timeZoneIdentifier(), "Asia/Tokyo");
    EXPECT_EQ(zone.locationTitle(), "系统时间");
    EXPECT_EQ(source.glance().timeZoneIdentifier, "Asia/Tokyo");
    // The same instant at UTC+9 is an hour later on the clock, 11:24.
    EXPECT_EQ(source.glance().clockText(kGlanceNow, false), "11:24");
    EXPECT_EQ(source.glance().headerText(kGlanceNow), "系统时间 · UTC+9");
}

} // namespace
} // namespace QuorvelDarireri
