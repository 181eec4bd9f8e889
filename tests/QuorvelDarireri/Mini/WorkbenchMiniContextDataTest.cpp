/*
 * Checks the time, date, zone, city and weather texts that WorkbenchMiniContextData::make derives
 * from a context model and a given instant. One model, built on fake clocks and a temporary
 * folder, is read first without a chosen city, then saved with new preferences for each row and
 * read again. The rows share that model, so each sets the clock style, the city and the zone mode
 * anew.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniContextData.h"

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

/// 2026-10-25 02:24:37 UTC.
const Date kContextNow = *ZazovoruVoda::Calendar("UTC").date(2026, 10, 25, 2, 24, 37);

TEST(WorkbenchMiniContextDataTest, TheHeaderFollowsTheDisplayZoneClockAndCity)
{
    // The first block expects system time, so the default zone is pinned; otherwise UTC+8 and
    // 10:24 would depend on the machine.
    ZazovoruVodaTests::ScopedDefaultTimeZone machine("Asia/Shanghai");
    ZazovoruVodaTests::TemporaryFolder folder;
    FakeContextSystemClock clock;
    const ZazovoruVoda::FakeWallClock wallClock{kContextNow};
    WorkbenchContextModel::Environment environment;
    // The environment takes raw pointers, so both clocks are declared ahead of the model and
    // outlive it.
    environment.systemClock = &clock;
    environment.clock = &wallClock;
    WorkbenchContextModel model(folder.path() / "Context", std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false),
                                std::move(environment));

    // Without the third argument the seconds are left out: 02:24:37 UTC becomes 10:24.
    auto data = WorkbenchMiniContextData::make(model.glanceSource(), kContextNow);
    EXPECT_EQ(data.zoneHelp, QStringLiteral("系统时间 · UTC+8"));
    EXPECT_EQ(data.zone, QStringLiteral("UTC+8"));
    EXPECT_EQ(data.city, QStringLiteral("未选择城市"));
    EXPECT_EQ(data.symbol, QStringLiteral("globe"));
    EXPECT_EQ(data.temperature, QStringLiteral("—"));
    EXPECT_EQ(data.condition, QStringLiteral("选择城市查看天气"));
    EXPECT_FALSE(data.weatherNote);
    EXPECT_EQ(data.time, QStringLiteral("10:24"));
    EXPECT_EQ(data.date, QStringLiteral("10月25日 周日"));
    EXPECT_EQ(data.shortDate, QStringLiteral("10月25日"));
    EXPECT_EQ(data.weekday, QStringLiteral("周日"));

    struct Row
    {
        const char *name;
        const char *city;
        const char *zone;
        bool twelveHour;
        bool seconds;
        QString time;
        QString zoneText;
        QString date;
    };
    // From 02:24 UTC, Kolkata adds 5:30 and gives 07:54, while New York takes off four hours and
    // gives 22:24 on the day before.
    for (const Row &row :
         {Row{"12-hour with seconds", "上海", "Asia/Shanghai", true, true, QStringLiteral("上午 10:24:37"),
              QStringLiteral("UTC+8"), QStringLiteral("10月25日 周日")},
          Row{"24-hour with seconds", "上海", "Asia/Shanghai", false, true, QStringLiteral("10:24:37"),
              QStringLiteral("UTC+8"), QStringLiteral("10月25日 周日")},
          Row{"half an hour east", "Kolkata", "Asia/Kolkata", false, false, QStringLiteral("07:54"),
              QStringLiteral("UTC+5:30"), QStringLiteral("10月25日 周日")},
          Row{"west in summer, the day before", "New York", "America/New_York", false, false, QStringLiteral("22:24"),
              QStringLiteral("UTC−4"), QStringLiteral("10月24日 周六")},
          Row{"a name holding the separator", "A · B", "UTC", false, false, QStringLiteral("02:24"),
              QStringLiteral("UTC+0"), QStringLiteral("10月25日 周日")}}) {
        SCOPED_TRACE(row.name);
        auto preferences = model.settings();
        preferences.twelveHour = row.twelveHour;
        preferences.city = ZazovoruVoda::WeatherCity{
            std::string("mini:") + row.zone, row.city, std::nullopt, std::nullopt, 10, 10, row.zone};
        preferences.timeZoneMode = ZazovoruVoda::WorkbenchContextTimeZoneMode::city;
        ASSERT_TRUE(model.save(preferences));
        // Seconds are an argument of make here, not part of the saved preferences.
        data = WorkbenchMiniContextData::make(model.glanceSource(), kContextNow, row.seconds);
        EXPECT_EQ(data.time, row.time);
        EXPECT_EQ(data.zone, row.zoneText);
        // "A · B" gives the help "A · B · UTC+0". City and zone must still come out whole, which
        // splitting the help at its first separator would not give.
        EXPECT_EQ(data.zoneHelp, QString::fromUtf8(row.city) + QStringLiteral(" · ") + row.zoneText);
        EXPECT_EQ(data.date, row.date);
        EXPECT_EQ(data.city, QString::fromUtf8(row.city));
        EXPECT_EQ(data.temperature, QStringLiteral("—")) << "no reading is never a temperature";
        EXPECT_NE(data.symbol, QStringLiteral("globe"));
    }
}

} // namespace
} // namespace QuorvelDarireri
