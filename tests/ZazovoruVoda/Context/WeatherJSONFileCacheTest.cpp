#include "ZazovoruVoda/Context/WeatherJSONFileCache.h"

#include "Support/TemporaryFolder.h"
#include "WeatherFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::WeatherFixtures;
using ZazovoruVodaTests::TemporaryFolder;

namespace fs = std::filesystem;

namespace WeatherJSONFileCacheTestCases {

namespace {

class WeatherJSONFileCacheTest : public ::testing::Test
{
protected:
    fs::path documentPath() const { return m_folder / "Context" / "weather-cache.json"; }
    void writeDocument(const std::string &bytes) const { m_folder.write("Context/weather-cache.json", bytes); }
    std::string readDocument() const { return TemporaryFolder::read(documentPath()); }

    /// `count` readings of different cities, received one minute apart, the oldest first.
    static std::vector<WeatherSnapshot> readings(int count)
    {
        std::vector<WeatherSnapshot> list;
        for (int i = 0; i < count; ++i) {
            WeatherCity city = berlin();
            city.id = "open-meteo:" + std::to_string(1000 + i);
            city.name = "Stadt " + std::to_string(i);
            list.push_back(snapshotAt(city, 800000000 + 60.0 * i));
        }
        return list;
    }

    TemporaryFolder m_folder;
};

} // namespace

TEST_F(WeatherJSONFileCacheTest, NoFileLoadsEmptyAndCreatesNothing)
{
    WeatherJSONFileCache cache(documentPath());
    EXPECT_TRUE(cache.load().empty());
    EXPECT_FALSE(fs::exists(documentPath().parent_path()));
}

TEST_F(WeatherJSONFileCacheTest, SavedListLoadsBackEqualInOrder)
{
    WeatherJSONFileCache cache(documentPath());
    std::vector<WeatherSnapshot> list = readings(3);
    list[1].dailyForecast.reset();
    list[2].temperatureCelsius.reset();
    cache.save(list);
    EXPECT_EQ(cache.load(), list);
    EXPECT_EQ(TemporaryFolder::mode(documentPath()) & 0777, 0600u);
    EXPECT_EQ(m_folder.entries("Context"), std::vector<std::string>{"weather-cache.json"}) << "no copy, no leftovers";
    const std::string bytes = readDocument();
    EXPECT_EQ(bytes.find('\n'), std::string::npos) << "compact";

    cache.save({});
    EXPECT_EQ(Json::parse(readDocument()), (Json{{"schema", 1}, {"snapshots", Json::array()}}));
}

TEST_F(WeatherJSONFileCacheTest, TwentyOneCitiesKeepTheTwentyNewest)
{
    const std::vector<WeatherSnapshot> all = readings(21);
    WeatherJSONFileCache cache(documentPath());
    cache.save(WeatherJSONFileCache::retained(all));
    const std::vector<WeatherSnapshot> loaded = cache.load();
    ASSERT_EQ(loaded.size(), 20u);
    EXPECT_EQ(loaded.front(), all[20]) << "latest first";
    EXPECT_EQ(loaded.back(), all[1]);
    for (const WeatherSnapshot &snapshot : loaded)
        EXPECT_NE(snapshot.city, all[0].city) << "the oldest city is dropped";

    // Two readings of one city keep only the later.
    std::vector<WeatherSnapshot> twice = readings(2);
    twice.push_back(snapshotAt(twice[0].city, 900000000));
    const auto kept = WeatherJSONFileCache::retained(twice);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].receivedAt, Date{900000000});
    EXPECT_EQ(kept[1].city, twice[1].city);
}

TEST_F(WeatherJSONFileCacheTest, RefusedSavesLeaveThePreviousDocument)
{
    WeatherJSONFileCache cache(documentPath());
    cache.save(readings(2));
    const std::string before = readDocument();

    std::vector<WeatherSnapshot> badCity = readings(2);
    badCity[1].city.latitude = 95;
    std::vector<WeatherSnapshot> huge = readings(20);
    for (WeatherSnapshot &snapshot : huge)
        snapshot.city.country = std::string(30000, 'x');
    struct Row
    {
        const char *name;
        std::vector<WeatherSnapshot> list;
        std::string outcome;
    };
    const Row rows[] = {
        {"21 snapshots", readings(21), kInvalidResponse},
        {"a bad city", badCity, kInvalidCity},
        {"above 512 KiB", huge, kTooLarge},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(weatherOutcome([&] { cache.save(row.list); }), row.outcome) << row.name;
        EXPECT_EQ(readDocument(), before) << row.name;
    }
    WeatherJSONFileCache relative("weather-cache.json");
    EXPECT_EQ(weatherOutcome([&] { relative.save({}); }), kInvalidResponse);
}

TEST_F(WeatherJSONFileCacheTest, WriteBelowARegularFileFails)
{
    m_folder.write("Context", "a file where the folder should be");
    WeatherJSONFileCache cache(documentPath());
    EXPECT_EQ(weatherOutcome([&] { cache.save(readings(1)); }), "file");
    EXPECT_EQ(TemporaryFolder::read(m_folder / "Context"), "a file where the folder should be");
}

TEST_F(WeatherJSONFileCacheTest, LoadTable)
{
    const std::string good = WeatherJSONFileCache::encode(readings(2));
    std::vector<WeatherSnapshot> withBadHumidity = readings(3);
    withBadHumidity[1].relativeHumidityPercent = 101;
    std::vector<WeatherSnapshot> withBadCity = readings(2);
    withBadCity[0].city.timeZoneIdentifier = "Invalid/Nowhere";
    std::string atCap = good;
    atCap.resize(WeatherJSONFileCache::kCapBytes, ' ');
    std::string aboveCap = good;
    aboveCap.resize(WeatherJSONFileCache::kCapBytes + 1, ' ');
    struct Row
    {
        const char *name;
        std::string bytes;
        std::string outcome;
    };
    const Row rows[] = {
        {"good", good, "ok"},
        {"exactly 512 KiB", atCap, "ok"},
        {"one byte more", aboveCap, kTooLarge},
        {"empty file", "", "decoding"},
        {"not JSON", "{broken", "decoding"},
        {"schema 2", R"({"schema":2,"snapshots":[]})", kInvalidResponse},
        {"schema as text", R"({"schema":"1","snapshots":[]})", "decoding"},
        {"no snapshots key", R"({"schema":1})", "decoding"},
        {"21 snapshots", WeatherJSONFileCache::encode(readings(21)), kInvalidResponse},
        {"one snapshot with humidity 101", WeatherJSONFileCache::encode(withBadHumidity), kInvalidResponse},
        {"a snapshot with an unknown zone", WeatherJSONFileCache::encode(withBadCity), kInvalidCity},
    };
    for (const Row &row : rows) {
        writeDocument(row.bytes);
        WeatherJSONFileCache cache(documentPath());
        EXPECT_EQ(weatherOutcome([&] { (void)cache.load(); }), row.outcome) << row.name;
        EXPECT_EQ(readDocument(), row.bytes) << row.name << ": loading never changes the file";
    }
}

} // namespace WeatherJSONFileCacheTestCases
