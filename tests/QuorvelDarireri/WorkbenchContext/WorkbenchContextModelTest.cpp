/*
 * Exercises the context model from its settings file to the weather and clock texts it shows. A
 * model is built on a temporary folder with a fake weather provider and a fake system clock; a
 * save writes context.json and, for a city, starts a request whose answer arrives later. Tests
 * therefore wait with the QTRY macros, which keep the event loop running, before they look at a
 * reading. Gated providers hold answers back to set up late arrivals, and file bytes are compared
 * before and after to show that refused saves and unreadable documents leave the file alone.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

#include "QuorvelDarireri/DesignKit/WorkbenchContextClock.h"
#include "QuorvelDarireri/Fakes/FakeContextSystemClock.h"

#include "ZazovoruVoda/Context/WorkbenchContextStore.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include "Support/ScopedDefaultTimeZone.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <fstream>
#include <iterator>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::WeatherCity;
using ZazovoruVoda::WeatherFreshness;
using Reply = ZazovoruVoda::FakeWeatherProvider::Reply;

// The two empty values are the administrative area and the country; neither is needed for a city
// to be accepted.
WeatherCity contextTestBerlin()
{
    return {"context:berlin", "Berlin", std::nullopt, std::nullopt, 52.5, 13.4, "Europe/Berlin"};
}

WeatherCity contextTestTokyo()
{
    return {"context:tokyo", "Tokyo", std::nullopt, std::nullopt, 35.6, 139.7, "Asia/Tokyo"};
}

// Returns a marker for a file that can't be opened, so a missing file is not mistaken for an empty
// one, which gives "". Binary mode keeps the bytes as they are on disk.
std::string contextTestBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is flushed and closed before this returns and a model
// created next sees all of it.
void contextTestWrite(const std::filesystem::path &file, const std::string &bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// True once loading is over and the snapshot belongs to exactly this city; without a city, once no
// snapshot is shown. The loading check comes first so that a wait on this can't end while a
// request is still running.
bool showsCity(const WorkbenchContextModel &model, const std::optional<WeatherCity> &city)
{
    if (model.loadingWeather())
        return false;
    const auto &weather = model.weather();
    if (!city)
        return !weather || !weather->snapshot;
    return weather && weather->snapshot && weather->snapshot->city == *city;
}

// The models are locals of the tests and so are destroyed before these members, which they use by
// address or by path.
class WorkbenchContextModelTest : public ::testing::Test
{
protected:
    // The folder name selects the settings file below the root: a second model with the same name
    // reads what the first one saved, and different names keep models apart.
    std::unique_ptr<WorkbenchContextModel> makeModel(const std::string &folder,
                                                     std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> provider)
    {
        WorkbenchContextModel::Environment environment;
        // The wall clock is left at the environment's default; a test that needs to move time
        // builds its own environment.
        environment.systemClock = &clock;
        return std::make_unique<WorkbenchContextModel>(root.path() / folder, std::move(provider),
                                                       std::move(environment));
    }

    ZazovoruVodaTests::TemporaryFolder root;
    FakeContextSystemClock clock;
    // With false, answers come without a release. The provider counts its requests, and models
    // given this pointer share the count.
    std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> provider =
        std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false, Reply::current);
};

TEST_F(WorkbenchContextModelTest, StartsOnSystemTimeWithoutRequestOrFile)
{
    // A zone with a half-hour offset shows that the header writes minutes as well: UTC+5:30.
    const ZazovoruVodaTests::ScopedDefaultTimeZone zone("Asia/Kolkata");
    auto model = makeModel("context", provider);
    EXPECT_EQ(model->locationTitle(), "系统时间");
    EXPECT_EQ(model->weatherSummary(), "选择城市查看天气");
    EXPECT_EQ(model->timeZoneIdentifier(), "Asia/Kolkata");
    EXPECT_EQ(model->headerText(), "系统时间 · UTC+5:30");
    EXPECT_FALSE(model->weather().has_value());
    EXPECT_FALSE(model->isRefreshLoopRunning());
    EXPECT_EQ(provider->totalRequestCount(), 0);
    // Starting on defaults writes nothing; the file first appears with a save.
    EXPECT_FALSE(std::filesystem::exists(root.path() / "context" / "context.json"));
}

TEST_F(WorkbenchContextModelTest, SelectingCityPersistsRefreshesAndNamesTheCity)
{
    auto model = makeModel("context", provider);
    // Opened beforehand, so that the check after the save proves that selecting a city closes it.
    model->setShowWeather(true);
    WeatherCity beijing{"open-meteo:1816670", "北京", "北京市", "中国", 39.9075, 116.39723, "Asia/Shanghai"};
    ASSERT_TRUE(model->selectCity(beijing));
    EXPECT_FALSE(model->showWeather());
    // The event loop has not run since the selection, so even a provider that answers at once
    // still leaves the model loading here.
    EXPECT_TRUE(model->loadingWeather());
    EXPECT_EQ(model->weatherSummary(), "正在读取天气");
    EXPECT_EQ(model->headerText(), "北京 · UTC+8") << "the city's own name, not the zone's representative city";
    QTRY_VERIFY(showsCity(*model, beijing));
    EXPECT_EQ(model->weather()->freshness, WeatherFreshness::current);
    EXPECT_EQ(model->weatherSummary(), "局部多云");
    EXPECT_EQ(model->timeZone().timeZoneIdentifier(), "Asia/Shanghai");

    // A second model on the same folder gets its settings from the file, which shows that they
    // were saved and not just held in memory.
    const auto reloaded = makeModel("context", provider);
    EXPECT_EQ(reloaded->settings(), model->settings());
    EXPECT_EQ(reloaded->settings().timeZoneMode, ZazovoruVoda::WorkbenchContextTimeZoneMode::city);
}

TEST_F(WorkbenchContextModelTest, SwitchingCityDropsTheOldReadingAndIgnoresItsLateAnswer)
{
    // With true, the provider holds the answer for a city back until release() is called for it.
    auto gated = std::make_shared<ZazovoruVoda::FakeWeatherProvider>(true, Reply::current);
    auto model = makeModel("context", gated);
    ASSERT_TRUE(model->selectCity(contextTestBerlin()));
    // Berlin's request must be under way before the switch, otherwise there would be no late
    // answer to ignore.
    QTRY_COMPARE(gated->requestCount(contextTestBerlin()), 1);
    ASSERT_TRUE(model->selectCity(contextTestTokyo()));
    QTRY_COMPARE(gated->requestCount(contextTestTokyo()), 1);
    EXPECT_FALSE(model->weather().has_value());
    EXPECT_TRUE(model->loadingWeather());

    // Released in reverse order: Tokyo is on display before Berlin's answer comes in.
    gated->release(contextTestTokyo());
    QTRY_VERIFY(showsCity(*model, contextTestTokyo()));
    gated->release(contextTestBerlin());
    // The service stores Berlin's late reading; the model must not show it.
    model->service()->weather(contextTestBerlin(), false).get();
    // The call above waits until the service has finished with Berlin, and this delivers what is
    // queued for the model. Without both, the check below could pass merely because the late
    // answer had not arrived yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsCity(*model, contextTestTokyo()));
    EXPECT_EQ(*model->settings().city, contextTestTokyo());
}

TEST_F(WorkbenchContextModelTest, StoppedModelIgnoresLateAnswer)
{
    auto gated = std::make_shared<ZazovoruVoda::FakeWeatherProvider>(true, Reply::current);
    auto model = makeModel("context", gated);
    ASSERT_TRUE(model->selectCity(contextTestBerlin()));
    QTRY_COMPARE(gated->requestCount(contextTestBerlin()), 1);
    // Stopped with a request open: loading must end and the answer released next must leave no
    // reading behind.
    model->stop();
    gated->release(contextTestBerlin());
    // Waits for the service and then empties the event queue, so that the absence of a reading is
    // not just a matter of timing.
    model->service()->weather(contextTestBerlin(), false).get();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->loadingWeather());
    EXPECT_FALSE(model->weather().has_value());
}

TEST_F(WorkbenchContextModelTest, StaleAndCancelledRepliesAreShownAsSuch)
{
    // Separate folders, since the second model would otherwise start with the city saved by the
    // first.
    auto stale = makeModel("stale", std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false, Reply::stale));
    ASSERT_TRUE(stale->selectCity(contextTestBerlin()));
    QTRY_VERIFY(!stale->loadingWeather() && stale->weather().has_value());
    EXPECT_EQ(stale->weather()->freshness, WeatherFreshness::stale);
    EXPECT_TRUE(stale->weather()->snapshot.has_value());

    auto cancelled =
        makeModel("cancelled", std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false, Reply::cancelled));
    ASSERT_TRUE(cancelled->selectCity(contextTestBerlin()));
    // A cancelled reply ends the loading too. It leaves a weather value with a freshness but no
    // snapshot, so callers have to check the snapshot separately.
    QTRY_VERIFY(!cancelled->loadingWeather() && cancelled->weather().has_value());
    EXPECT_EQ(cancelled->weather()->freshness, WeatherFreshness::cancelled);
    EXPECT_FALSE(cancelled->weather()->snapshot.has_value());
    EXPECT_EQ(cancelled->weatherSummary(), "天气暂不可用");
}

TEST_F(WorkbenchContextModelTest, UnifiedSaveChangesCityClockAndUnitTogether)
{
    auto model = makeModel("context", provider);
    // Both panels are opened first, because one unified save has to close the two of them.
    model->setShowClock(true);
    model->setShowWeather(true);
    // The word "city" in place of a zone name makes the clock follow the city's own zone.
    ASSERT_TRUE(model->apply(contextTestBerlin(), "city", true, ZazovoruVoda::WeatherTemperatureUnit::fahrenheit));
    EXPECT_FALSE(model->showClock());
    EXPECT_FALSE(model->showWeather());
    EXPECT_EQ(model->timeZone().timeZoneIdentifier(), "Europe/Berlin");
    // 17 × 9 / 5 + 32 is 62.6, which is shown rounded as 63.
    EXPECT_EQ(model->temperatureText(17.0), "63°F");
    EXPECT_EQ(model->temperatureText(std::nullopt), "—");
    QTRY_VERIFY(showsCity(*model, contextTestBerlin()));
    EXPECT_EQ(*model->weather()->snapshot->temperatureCelsius, 17.0) << "stored readings stay in Celsius";
    // 13:05:09 in Berlin is 12:05:09 UTC.
    EXPECT_EQ(model->clockText(ZazovoruVoda::Date::fromUnixSeconds(1767269109), false), "下午 1:05");
    // The instant falls on 1 January, when Berlin is one hour ahead of UTC, so 12:05:09 becomes
    // 13:05:09 and 1:05:09 in the afternoon.
    EXPECT_EQ(model->clockText(ZazovoruVoda::Date::fromUnixSeconds(1767269109), true), "下午 1:05:09");

    // A legacy explicit zone is checked and not kept: the clock still follows the city.
    ASSERT_TRUE(model->apply(contextTestBerlin(), "Asia/Tokyo", false, ZazovoruVoda::WeatherTemperatureUnit::celsius));
    EXPECT_EQ(model->timeZone().timeZoneIdentifier(), "Europe/Berlin");
    EXPECT_FALSE(model->settings().timeZoneIdentifier.has_value());
}

TEST_F(WorkbenchContextModelTest, RefusedSavesKeepSettingsAndFile)
{
    auto model = makeModel("context", provider);
    // A first good save gives the refusals below a file and settings to leave untouched. The named
    // zone is valid but not adopted: the mode stays on system.
    ASSERT_TRUE(model->applyClock("America/New_York", true));
    EXPECT_EQ(model->settings().timeZoneMode, ZazovoruVoda::WorkbenchContextTimeZoneMode::system);
    const auto file = root.path() / "context" / "context.json";
    const std::string saved = contextTestBytes(file);
    const auto settings = model->settings();

    // One save that must fail, with the exact error text it leaves. The lambdas refer to the model
    // and badZone of this test and run in the loop below.
    struct Refusal
    {
        const char *name;
        std::function<bool()> attempt;
        const char *error;
    };
    // Coordinates and id stay valid and the zone word passed later is "city", so the city's own
    // zone is the sole reason for refusal; its error text differs from that of an unknown clock
    // zone.
    WeatherCity badZone = contextTestBerlin();
    badZone.timeZoneIdentifier = "Invalid/Nowhere";
    const Refusal refusals[] = {
        {"clock with unknown zone", [&] { return model->applyClock("Invalid/Nowhere", false); },
         "时间设置包含无效时区，尚未保存。"},
        {"unified save with unknown zone",
         [&] {
             return model->apply(contextTestTokyo(), "Invalid/Nowhere", false,
                                 ZazovoruVoda::WeatherTemperatureUnit::fahrenheit);
         },
         "时间设置包含无效时区，尚未保存。"},
        {"city whose own zone is unknown",
         [&] { return model->apply(badZone, "city", false, ZazovoruVoda::WeatherTemperatureUnit::celsius); },
         "设置未能保存：城市信息无效，请重新选择。"},
    };
    for (const auto &row : refusals) {
        EXPECT_FALSE(row.attempt()) << row.name;
        EXPECT_EQ(model->error().value_or(""), row.error) << row.name;
        // The settings in memory and the bytes on disk must both be those of the good save, so
        // that neither runs ahead of the other.
        EXPECT_EQ(model->settings(), settings) << row.name;
        EXPECT_EQ(contextTestBytes(file), saved) << row.name;
    }
    // The refused city saves must not have reached the provider, and no city has been accepted so
    // far.
    EXPECT_EQ(provider->totalRequestCount(), 0);
    ASSERT_TRUE(model->applyClock(std::nullopt, false));
    EXPECT_FALSE(model->error().has_value()) << "a good save clears the error";
}

TEST_F(WorkbenchContextModelTest, SaveBelowARegularFileFailsAndKeepsPreferences)
{
    // A regular file stands where the settings folder would need a parent directory, so the folder
    // can't be created and the save fails.
    contextTestWrite(root.path() / "blocker", "write obstruction");
    auto model = makeModel("blocker/context", provider);
    EXPECT_FALSE(model->selectCity(contextTestBerlin()));
    ASSERT_TRUE(model->error().has_value());
    // rfind with position 0 tests for a prefix; the reason that follows it is left open.
    EXPECT_EQ(model->error()->rfind("设置未能保存：", 0), 0u) << *model->error();
    EXPECT_FALSE(model->settings().city.has_value());
}

TEST_F(WorkbenchContextModelTest, OversizedDocumentIsRefusedNotWritten)
{
    auto model = makeModel("context", provider);
    WeatherCity huge = contextTestBerlin();
    // Area and country are free text: enough of them makes a document the next start would refuse to read.
    huge.administrativeArea = std::string(70000, 'a');
    // The area alone has 70000 bytes, more than the 65537 that the damaged-document test below
    // already expects to be refused on reading.
    EXPECT_FALSE(model->selectCity(huge));
    EXPECT_EQ(model->error().value_or(""), "设置未能保存：城市与时间设置过大。");
    EXPECT_FALSE(std::filesystem::exists(root.path() / "context" / "context.json"));
    EXPECT_FALSE(model->settings().city.has_value());
}

// For unreadable content the model starts protected: it reports the problem at once and refuses
// later saves, so the user's file is never replaced by defaults.
TEST_F(WorkbenchContextModelTest, DamagedDocumentsProtectTheModel)
{
    // The name doubles as the folder, so the documents don't meet. An empty file counts as
    // damaged, unlike a missing one, with which the model starts normally.
    const std::pair<const char *, std::string> documents[] = {
        {"malformed", "{broken"},
        {"unsupported", R"({"schema":3,"twelveHour":false})"},
        {"missing-zone", R"({"schema":1,"twelveHour":false,"timeZoneIdentifier":"Missing/Nowhere"})"},
        {"empty", ""},
        {"oversized", std::string(65537, ' ')},
    };
    for (const auto &[name, bytes] : documents) {
        const auto file = root.path() / name / "context.json";
        contextTestWrite(file, bytes);
        auto model = makeModel(name, provider);
        EXPECT_TRUE(model->isProtected()) << name;
        EXPECT_EQ(model->error().value_or(""), "日期与天气设置无法读取，原文件已保留；未覆盖已有设置。") << name;
        // Zone and city are valid in these two calls, so the refusal can come from the protection
        // alone.
        EXPECT_FALSE(model->applyClock("UTC", false)) << name;
        EXPECT_FALSE(model->selectCity(contextTestBerlin())) << name;
        // The text changes from the one after loading: a save attempt reports that the existing
        // file was not overwritten.
        EXPECT_EQ(model->error().value_or(""), "已有日期与天气设置无法读取，请先检查原文件；当前没有覆盖它。") << name;
        EXPECT_EQ(contextTestBytes(file), bytes) << name;
    }
}

// Older documents are converted while being read but not written back, so merely starting the
// program changes nothing on disk.
TEST_F(WorkbenchContextModelTest, LegacyDocumentsAdoptUnifiedModesInMemoryOnly)
{
    const std::pair<const char *, std::string> documents[] = {
        {"legacy-explicit", R"({"schema":1,"twelveHour":true,"timeZoneIdentifier":"UTC"})"},
        {"legacy-default", R"({"schema":1,"twelveHour":false})"},
    };
    for (const auto &[name, bytes] : documents) {
        contextTestWrite(root.path() / name / "context.json", bytes);
        auto model = makeModel(name, provider);
        EXPECT_FALSE(model->error().has_value()) << name;
        // The settings in memory say schema 2 while the file still says 1. An explicit zone such
        // as UTC is not carried over as a mode either; both documents end on system.
        EXPECT_EQ(model->settings().schema, 2) << name;
        EXPECT_EQ(model->settings().timeZoneMode, ZazovoruVoda::WorkbenchContextTimeZoneMode::system) << name;
        EXPECT_EQ(contextTestBytes(root.path() / name / "context.json"), bytes) << name;
    }
}

TEST_F(WorkbenchContextModelTest, VisibilityDrivesOneLoopAndZoneChangesOnlyRecomputeTexts)
{
    const ZazovoruVodaTests::ScopedDefaultTimeZone zone("Asia/Tokyo");
    auto model = makeModel("context", provider);
    ASSERT_TRUE(model->selectCity(contextTestBerlin()));
    QTRY_VERIFY(showsCity(*model, contextTestBerlin()));
    // The count is taken after Berlin's reading has arrived, so a further request caused by
    // becoming visible would show as a difference.
    const int before = provider->totalRequestCount();

    model->setVisible(true);
    model->setVisible(true);
    EXPECT_EQ(clock.startCount(), 1) << "a second true starts no second loop";
    // 1800 seconds are the half hour after which the timed test below expects a new request.
    EXPECT_EQ(clock.interval(), std::chrono::seconds(1800));
    QTRY_VERIFY(!model->loadingWeather());
    EXPECT_EQ(provider->totalRequestCount(), before) << "a fresh reading is served from memory";

    QSignalSpy changed(model.get(), &WorkbenchContextModel::changed);
    // The fake clock passes the zone change on to the model, which announces it exactly once.
    clock.changeZone();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(model->loadingWeather()) << "a zone change starts no request";

    model->setVisible(false);
    EXPECT_FALSE(clock.isRefreshing());
    // Fired although the loop is stopped, to show that a hidden model does not start loading from
    // a stray wake-up.
    clock.fireRefresh();
    EXPECT_FALSE(model->loadingWeather());
}

TEST_F(WorkbenchContextModelTest, RefreshDueAfterHalfAnHourAsksTheSourceAgain)
{
    // Declared before the model, which keeps its address, and so destroyed after it.
    ZazovoruVoda::FakeWallClock wallClock{ZazovoruVoda::Date::now()};
    WorkbenchContextModel::Environment environment;
    environment.systemClock = &clock;
    environment.clock = &wallClock;
    WorkbenchContextModel model(root.path() / "timed", provider, std::move(environment));
    ASSERT_TRUE(model.selectCity(contextTestBerlin()));
    // Made visible while the selection's request may still be running; the two together must lead
    // to a single request.
    model.setVisible(true);
    QTRY_VERIFY(showsCity(model, contextTestBerlin()));
    EXPECT_EQ(provider->requestCount(contextTestBerlin()), 1);

    // The loop's wake-up while the reading is still fresh is answered from memory.
    clock.fireRefresh();
    QTRY_VERIFY(!model.loadingWeather());
    EXPECT_EQ(provider->requestCount(contextTestBerlin()), 1);
    // The freshness tells where the reading came from: cached when served from memory, current
    // when the source has answered.
    EXPECT_EQ(model.weather()->freshness, WeatherFreshness::cached);

    // Half an hour later (time asleep included) the reading is old: the source is asked again.
    wallClock.advance(1801);
    // The 1801 seconds put the reading one second past the half hour, so this wake-up can't be
    // answered from memory.
    clock.fireRefresh();
    // The second request is awaited before the end of loading, so the freshness checked afterwards
    // belongs to the new answer.
    QTRY_COMPARE(provider->requestCount(contextTestBerlin()), 2);
    QTRY_VERIFY(!model.loadingWeather());
    EXPECT_EQ(model.weather()->freshness, WeatherFreshness::current);
    model.stop();
    EXPECT_FALSE(clock.isRefreshing());
}

TEST_F(WorkbenchContextModelTest, ClearingTheCityReturnsToSystemZoneAndNoCity)
{
    // Differs from Tokyo's zone, so a city zone left behind after clearing would be noticed.
    const ZazovoruVodaTests::ScopedDefaultTimeZone zone("America/New_York");
    auto model = makeModel("context", provider);
    ASSERT_TRUE(model->selectCity(contextTestTokyo()));
    QTRY_VERIFY(showsCity(*model, contextTestTokyo()));
    ASSERT_TRUE(model->selectCity(std::nullopt));
    // Clearing the city still delivers a weather value, marked noCity and without a snapshot,
    // whereas a model that never had a city holds no value at all.
    QTRY_VERIFY(!model->loadingWeather() && model->weather().has_value());
    EXPECT_EQ(model->weather()->freshness, WeatherFreshness::noCity);
    EXPECT_FALSE(model->weather()->snapshot.has_value());
    EXPECT_EQ(model->timeZone().timeZoneIdentifier(), "America/New_York");
    EXPECT_EQ(model->settings().timeZoneMode, ZazovoruVoda::WorkbenchContextTimeZoneMode::system);
}

} // namespace
} // namespace QuorvelDarireri
