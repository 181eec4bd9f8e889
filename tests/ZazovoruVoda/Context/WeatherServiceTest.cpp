#include "ZazovoruVoda/Context/WeatherService.h"

#include "ZazovoruVoda/Context/WeatherJSONFileCache.h"
#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"
#include "ZazovoruVoda/Foundation/CancellationError.h"

#include "Support/TemporaryFolder.h"
#include "WeatherFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::WeatherFixtures;
using ZazovoruVoda::FakeWeatherProvider;
using ZazovoruVodaTests::TemporaryFolder;

namespace WeatherServiceTestCases {

namespace {

const std::string kNoCity = "选择城市后查看天气。";
const std::string kRefreshCancelled = "天气刷新已取消。";
const std::string kServiceEnded = "天气服务已结束。";
const std::string kProviderCancelled = "天气来源已取消本次请求。";
const std::string kSourceOutdated = "来源资料已过期。";
const std::string kCacheReadFailed = "天气缓存读取失败，已有有效读数继续保留。";
const std::string kCacheWriteFailed = "新天气已读取，缓存保存失败；上次磁盘缓存仍保留。";
const std::string kStatus500 = "天气服务暂不可用（500）。";

constexpr double kStart = 800000000;

/// Background jobs held until the test runs them, oldest first.
class SteppedRunner final : public WeatherBackgroundRunner
{
public:
    void start(std::function<void()> job) override { m_jobs.push_back(std::move(job)); }

    bool runNext()
    {
        if (m_jobs.empty())
            return false;
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        job();
        return true;
    }
    std::size_t pending() const { return m_jobs.size(); }

private:
    std::deque<std::function<void()>> m_jobs;
};

/// The provider every service test starts from: a reading for the asked city (received at the request's time) until
/// a test scripts another `reply`; every search finds Beijing.
std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> scriptedProvider()
{
    auto provider = std::make_shared<ZazovoruVoda::FakeWeatherProvider>(
        "open-meteo", [](const WeatherCity &city, Date at) { return snapshotAt(city, at.secondsSinceReferenceDate); });
    provider->searchAnswer = {beijing()};
    return provider;
}

/// A cache in memory that can be told to fail.
class MemoryCache final : public WeatherCachePersisting
{
public:
    std::vector<WeatherSnapshot> stored;
    bool failLoad = false;
    bool failSave = false;
    int loads = 0;
    int saves = 0;

    std::vector<WeatherSnapshot> load() override
    {
        ++loads;
        if (failLoad)
            throw WeatherServiceError::invalidResponse();
        return stored;
    }
    void save(const std::vector<WeatherSnapshot> &snapshots) override
    {
        ++saves;
        if (failSave)
            throw WeatherServiceError::tooLarge();
        stored = snapshots;
    }
};

WeatherCity numberedCity(int number)
{
    WeatherCity city = berlin();
    city.id = "open-meteo:" + std::to_string(5000 + number);
    city.name = "Stadt " + std::to_string(number);
    return city;
}

/// A service on a stepped executor and a stepped runner, with a clock the test moves.
class WeatherServiceTest : public ::testing::Test
{
public: // the rows of a table reach in from lambdas
    void SetUp() override { makeService(m_cache); }

    void makeService(std::shared_ptr<WeatherCachePersisting> cache)
    {
        auto executor = std::make_unique<SerialExecutor>(SerialExecutor::ManualStepping{});
        m_executor = executor.get();
        m_service = WeatherService::make(m_provider, std::move(cache), &m_clock, std::move(executor), m_runner);
    }

    /// Runs executor jobs and background jobs until neither has any left.
    void settle()
    {
        while (m_executor->runUntilIdle() > 0 || m_runner->runNext()) {
        }
    }

    /// Asks for the weather and settles; the presentation the request got.
    WeatherPresentation ask(std::optional<WeatherCity> city, bool force = false)
    {
        std::optional<WeatherPresentation> result;
        m_service->weather(std::move(city), force, std::nullopt, {},
                           [&result](WeatherPresentation presentation) { result = std::move(presentation); });
        settle();
        EXPECT_TRUE(result.has_value()) << "every request is answered";
        return result.value_or(WeatherPresentation{});
    }

    std::vector<WeatherSnapshot> memory()
    {
        auto readings = m_service->memoryReadings();
        settle();
        return readings.get();
    }

    void advance(double seconds) { m_clock.advance(seconds); }

    FakeWallClock m_clock{Date{kStart}};
    std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> m_provider = scriptedProvider();
    std::shared_ptr<MemoryCache> m_cache = std::make_shared<MemoryCache>();
    std::shared_ptr<SteppedRunner> m_runner = std::make_shared<SteppedRunner>();
    SerialExecutor *m_executor = nullptr;
    std::shared_ptr<WeatherService> m_service;
};

} // namespace

// One row per line of the outcome table: what happened before, the request, and the presentation it must get.
TEST_F(WeatherServiceTest, OutcomeTable)
{
    struct Row
    {
        std::string name;
        std::function<void(WeatherServiceTest &)> before;
        std::optional<WeatherCity> city;
        bool force;
        WeatherFreshness freshness;
        std::optional<double> snapshotReceivedAt; // none: no snapshot
        std::optional<std::string> issue;
        std::optional<std::string> persistenceIssue;
        int providerCalls; // in all, after the request
    };
    const auto fetchAt = [](double offset) {
        return [offset](WeatherServiceTest &test) {
            test.advance(offset);
            test.ask(berlin());
            test.advance(-offset);
        };
    };
    const auto failWith = [](auto error) {
        return [error](const WeatherCity &, Date) -> WeatherSnapshot { throw error; };
    };
    WeatherCity badCity = berlin();
    badCity.latitude = 91;

    const std::vector<Row> rows = {
        {"no city", nullptr, std::nullopt, false, WeatherFreshness::noCity, std::nullopt, kNoCity, std::nullopt, 0},
        {"invalid city", nullptr, badCity, false, WeatherFreshness::unavailable, std::nullopt, kInvalidCity,
         std::nullopt, 0},
        {"fresh reading", nullptr, berlin(), false, WeatherFreshness::current, kStart, std::nullopt, std::nullopt, 1},
        {"memory fresh, not forced", fetchAt(-600), berlin(), false, WeatherFreshness::cached, kStart - 600,
         std::nullopt, std::nullopt, 1},
        {"memory fresh, forced within 60 s", fetchAt(-10), berlin(), true, WeatherFreshness::cached, kStart - 10,
         kRateLimited, std::nullopt, 1},
        {"stale memory within 60 s",
         [fetchAt](WeatherServiceTest &test) {
             test.m_provider->reply = [](const WeatherCity &city, Date at) {
                 WeatherSnapshot snapshot = snapshotAt(city, at.secondsSinceReferenceDate);
                 snapshot.observedAt = at.addingSeconds(-1860);
                 return snapshot;
             };
             fetchAt(-50)(test);
         },
         berlin(), true, WeatherFreshness::stale, kStart - 50, kRateLimited, std::nullopt, 1},
        {"forced after 61 s asks again", fetchAt(-61), berlin(), true, WeatherFreshness::current, kStart, std::nullopt,
         std::nullopt, 2},
        {"memory stale after 31 minutes asks again", fetchAt(-1860), berlin(), false, WeatherFreshness::current, kStart,
         std::nullopt, std::nullopt, 2},
        {"attempt within 60 s without memory",
         [failWith](WeatherServiceTest &test) {
             test.m_provider->reply = failWith(WeatherServiceError::httpStatus(500));
             test.advance(-20);
             test.ask(berlin());
             test.advance(20);
         },
         berlin(), false, WeatherFreshness::unavailable, std::nullopt, kRateLimited, std::nullopt, 1},
        {"failure without memory",
         [failWith](WeatherServiceTest &test) {
             test.m_provider->reply = failWith(WeatherServiceError::httpStatus(500));
         },
         berlin(), false, WeatherFreshness::unavailable, std::nullopt, kStatus500, std::nullopt, 1},
        {"failure with a 40-minute-old memory reading",
         [failWith](WeatherServiceTest &test) {
             test.advance(-2400);
             test.ask(berlin());
             test.advance(2400);
             test.m_provider->reply = failWith(WeatherServiceError::httpStatus(500));
         },
         berlin(), false, WeatherFreshness::stale, kStart - 2400, kStatus500, std::nullopt, 2},
        {"failure with a fresh memory reading, forced",
         [failWith](WeatherServiceTest &test) {
             test.advance(-120);
             test.ask(berlin());
             test.advance(120);
             test.m_provider->reply = failWith(WeatherServiceError::tooLarge());
         },
         berlin(), true, WeatherFreshness::cached, kStart - 120, kTooLarge, std::nullopt, 2},
        {"reading observed 31 minutes ago",
         [](WeatherServiceTest &test) {
             test.m_provider->reply = [](const WeatherCity &city, Date at) {
                 WeatherSnapshot snapshot = snapshotAt(city, at.secondsSinceReferenceDate);
                 snapshot.observedAt = at.addingSeconds(-1860);
                 return snapshot;
             };
         },
         berlin(), false, WeatherFreshness::stale, kStart, kSourceOutdated, std::nullopt, 1},
        {"reading for another name of the same id",
         [](WeatherServiceTest &test) {
             test.m_provider->reply = [](const WeatherCity &city, Date at) {
                 WeatherCity other = city;
                 other.name = "Berlin-Mitte";
                 return snapshotAt(other, at.secondsSinceReferenceDate);
             };
         },
         berlin(), false, WeatherFreshness::unavailable, std::nullopt, kInvalidResponse, std::nullopt, 1},
        {"reading from another provider",
         [](WeatherServiceTest &test) {
             test.m_provider->reply = [](const WeatherCity &city, Date at) {
                 WeatherSnapshot snapshot = snapshotAt(city, at.secondsSinceReferenceDate);
                 snapshot.providerID = "elsewhere";
                 return snapshot;
             };
         },
         berlin(), false, WeatherFreshness::unavailable, std::nullopt, kInvalidResponse, std::nullopt, 1},
        {"reading that fails its rules",
         [](WeatherServiceTest &test) {
             test.m_provider->reply = [](const WeatherCity &city, Date at) {
                 WeatherSnapshot snapshot = snapshotAt(city, at.secondsSinceReferenceDate);
                 snapshot.relativeHumidityPercent = 140;
                 return snapshot;
             };
         },
         berlin(), false, WeatherFreshness::unavailable, std::nullopt, kInvalidResponse, std::nullopt, 1},
        {"provider cancelled",
         [failWith](WeatherServiceTest &test) { test.m_provider->reply = failWith(CancellationError()); }, berlin(),
         false, WeatherFreshness::cancelled, std::nullopt, kProviderCancelled, std::nullopt, 1},
        {"cache read failed", [](WeatherServiceTest &test) { test.m_cache->failLoad = true; }, berlin(), false,
         WeatherFreshness::current, kStart, std::nullopt, kCacheReadFailed, 1},
        {"cache write failed", [](WeatherServiceTest &test) { test.m_cache->failSave = true; }, berlin(), false,
         WeatherFreshness::current, kStart, std::nullopt, kCacheWriteFailed, 1},
        {"cache write failed after a failed read",
         [](WeatherServiceTest &test) {
             test.m_cache->failLoad = true;
             test.m_cache->failSave = true;
         },
         berlin(), false, WeatherFreshness::current, kStart, std::nullopt, kCacheWriteFailed, 1},
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_provider = scriptedProvider();
        m_cache = std::make_shared<MemoryCache>();
        m_clock.set(Date{kStart});
        makeService(m_cache);
        if (row.before)
            row.before(*this);
        const WeatherPresentation result = ask(row.city, row.force);
        EXPECT_EQ(result.freshness, row.freshness);
        ASSERT_EQ(result.snapshot.has_value(), row.snapshotReceivedAt.has_value());
        if (row.snapshotReceivedAt) {
            EXPECT_EQ(result.snapshot->receivedAt.secondsSinceReferenceDate, *row.snapshotReceivedAt);
            EXPECT_EQ(result.snapshot->city, berlin());
        }
        EXPECT_EQ(result.issue, row.issue);
        EXPECT_EQ(result.persistenceIssue, row.persistenceIssue);
        EXPECT_EQ(m_provider->weatherCalls.load(), row.providerCalls);
    }
}

TEST_F(WeatherServiceTest, NoCityTouchesNeitherCacheNorProvider)
{
    EXPECT_EQ(ask(std::nullopt).freshness, WeatherFreshness::noCity);
    WeatherCity bad = berlin();
    bad.timeZoneIdentifier = "Mars/Olympus";
    EXPECT_EQ(ask(bad).issue, kInvalidCity);
    EXPECT_EQ(m_cache->loads, 0);
    EXPECT_EQ(m_provider->weatherCalls.load(), 0);
}

TEST_F(WeatherServiceTest, CancelledRequestsReportTheMemoryReading)
{
    ask(berlin());
    advance(120);

    // Cancelled before the request starts: no provider call, the memory reading attached.
    CancellationToken early;
    early.cancel();
    std::optional<WeatherPresentation> first;
    m_service->weather(berlin(), true, std::nullopt, early, [&](WeatherPresentation p) { first = std::move(p); });
    settle();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->freshness, WeatherFreshness::cancelled);
    EXPECT_EQ(first->issue, kRefreshCancelled);
    ASSERT_TRUE(first->snapshot);
    EXPECT_EQ(first->snapshot->receivedAt, Date{kStart});
    EXPECT_EQ(m_provider->weatherCalls.load(), 1);

    // Cancelled while waiting on a flight: this request reports cancelled, the flight still lands for the other.
    advance(3600);
    CancellationToken waiting;
    std::optional<WeatherPresentation> cancelled, other;
    m_service->weather(berlin(), false, std::nullopt, waiting,
                       [&](WeatherPresentation p) { cancelled = std::move(p); });
    m_service->weather(berlin(), false, std::nullopt, {}, [&](WeatherPresentation p) { other = std::move(p); });
    m_executor->runUntilIdle();
    waiting.cancel();
    settle();
    ASSERT_TRUE(cancelled && other);
    EXPECT_EQ(cancelled->freshness, WeatherFreshness::cancelled);
    EXPECT_EQ(cancelled->issue, kRefreshCancelled);
    ASSERT_TRUE(cancelled->snapshot);
    EXPECT_EQ(cancelled->snapshot->receivedAt, Date{kStart}) << "the memory reading as the request saw it";
    EXPECT_EQ(other->freshness, WeatherFreshness::current);
    EXPECT_EQ(other->snapshot->receivedAt, m_clock.now());
    EXPECT_EQ(m_provider->weatherCalls.load(), 2);
}

TEST_F(WeatherServiceTest, CancelledBeforeAndAfterTheCacheRead)
{
    m_cache->failLoad = true;
    CancellationToken before;
    before.cancel();
    std::optional<WeatherPresentation> first;
    m_service->weather(berlin(), false, std::nullopt, before, [&](WeatherPresentation p) { first = std::move(p); });
    settle();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->persistenceIssue, std::nullopt);
    EXPECT_EQ(m_cache->loads, 0) << "the cache is not read for a cancelled request";

    CancellationToken after;
    std::optional<WeatherPresentation> second;
    m_service->weather(berlin(), false, std::nullopt, after, [&](WeatherPresentation p) { second = std::move(p); });
    m_executor->runUntilIdle(); // the cache read is queued
    after.cancel();
    settle();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->freshness, WeatherFreshness::cancelled);
    EXPECT_EQ(second->issue, kRefreshCancelled);
    EXPECT_EQ(second->persistenceIssue, kCacheReadFailed);
    EXPECT_EQ(m_provider->weatherCalls.load(), 0);
}

TEST_F(WeatherServiceTest, HundredConcurrentRequestsShareOneProviderCall)
{
    std::vector<std::optional<WeatherPresentation>> results(100);
    for (auto &slot : results)
        m_service->weather(berlin(), false, std::nullopt, {}, [&slot](WeatherPresentation p) { slot = std::move(p); });
    settle();
    EXPECT_EQ(m_provider->weatherCalls.load(), 1);
    EXPECT_EQ(m_cache->loads, 1) << "one shared cache read";
    for (const auto &result : results) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->freshness, WeatherFreshness::current);
        EXPECT_EQ(result->snapshot, results.front()->snapshot);
    }
}

TEST_F(WeatherServiceTest, RunningFlightIsJoinedEvenByForcedRequestsAndFreshMemory)
{
    ask(berlin());
    advance(1860); // memory now stale: the next request starts a flight
    std::optional<WeatherPresentation> starter, plain, forced;
    m_service->weather(berlin(), false, std::nullopt, {}, [&](WeatherPresentation p) { starter = std::move(p); });
    m_executor->runUntilIdle();
    ASSERT_EQ(m_runner->pending(), 1u) << "the flight waits on the runner";
    m_service->weather(berlin(), false, std::nullopt, {}, [&](WeatherPresentation p) { plain = std::move(p); });
    m_service->weather(berlin(), true, std::nullopt, {}, [&](WeatherPresentation p) { forced = std::move(p); });
    settle();
    EXPECT_EQ(m_provider->weatherCalls.load(), 2);
    for (const auto *result : {&starter, &plain, &forced}) {
        ASSERT_TRUE(*result);
        EXPECT_EQ((*result)->freshness, WeatherFreshness::current);
        EXPECT_EQ((*result)->snapshot->receivedAt, m_clock.now());
    }
}

TEST_F(WeatherServiceTest, FlightStaysJoinableUntilItsReadingIsOnDisk)
{
    advance(0);
    std::optional<WeatherPresentation> first, joined;
    m_service->weather(berlin(), false, std::nullopt, {}, [&](WeatherPresentation p) { first = std::move(p); });
    // cache read, then the provider call: the write is queued next.
    m_executor->runUntilIdle();
    m_runner->runNext();
    m_executor->runUntilIdle();
    m_runner->runNext();
    m_executor->runUntilIdle();
    ASSERT_EQ(m_cache->saves, 0);
    ASSERT_EQ(m_runner->pending(), 1u);
    advance(5);
    m_service->weather(berlin(), true, std::nullopt, {}, [&](WeatherPresentation p) { joined = std::move(p); });
    settle();
    ASSERT_TRUE(first && joined);
    EXPECT_EQ(joined->freshness, WeatherFreshness::current) << "joined the flight instead of the 60-second rule";
    EXPECT_EQ(joined->snapshot, first->snapshot);
    EXPECT_EQ(m_provider->weatherCalls.load(), 1);
}

TEST_F(WeatherServiceTest, ProviderCancellationForgetsTheAttempt)
{
    m_provider->reply = [](const WeatherCity &, Date) -> WeatherSnapshot { throw CancellationError(); };
    EXPECT_EQ(ask(berlin()).issue, kProviderCancelled);
    m_provider->reply = [](const WeatherCity &city, Date at) { return snapshotAt(city, at.secondsSinceReferenceDate); };
    advance(1);
    const WeatherPresentation again = ask(berlin());
    EXPECT_EQ(again.freshness, WeatherFreshness::current) << "no 60-second wait after a cancellation";
    EXPECT_EQ(m_provider->weatherCalls.load(), 2);

    // After an ordinary failure the attempt time holds.
    m_provider->reply = [](const WeatherCity &, Date) -> WeatherSnapshot {
        throw WeatherServiceError::httpStatus(503);
    };
    const WeatherCity city = numberedCity(1);
    EXPECT_EQ(ask(city).issue, "天气服务暂不可用（503）。");
    advance(30);
    EXPECT_EQ(ask(city).issue, kRateLimited);
    EXPECT_EQ(m_provider->weatherCalls.load(), 3);
}

TEST_F(WeatherServiceTest, ReleasedServiceEndsWaitingRequests)
{
    std::optional<WeatherPresentation> result;
    m_service->weather(berlin(), false, std::nullopt, {}, [&](WeatherPresentation p) { result = std::move(p); });
    m_executor->runUntilIdle();
    m_runner->runNext(); // the cache read lands
    m_executor->runUntilIdle();
    ASSERT_EQ(m_runner->pending(), 1u) << "the flight is queued";
    m_executor = nullptr;
    m_service.reset();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->freshness, WeatherFreshness::cancelled);
    EXPECT_EQ(result->issue, kServiceEnded);
    while (m_runner->runNext()) {
    } // the flight finishes without the service
}

TEST_F(WeatherServiceTest, TwentyOneCitiesKeepTheTwentyNewestInMemoryAndFile)
{
    TemporaryFolder folder;
    auto cache = std::make_shared<WeatherJSONFileCache>(folder / "Context" / "weather-cache.json");
    makeService(cache);
    for (int i = 0; i < 21; ++i) {
        advance(60);
        ASSERT_EQ(ask(numberedCity(i)).freshness, WeatherFreshness::current);
    }
    const std::vector<WeatherSnapshot> kept = memory();
    ASSERT_EQ(kept.size(), 20u);
    EXPECT_EQ(kept.front().city, numberedCity(20));
    EXPECT_EQ(kept.back().city, numberedCity(1));
    EXPECT_EQ(cache->load(), kept) << "the file holds the same list, latest first";

    // The oldest city is gone from memory: asking again goes to the provider.
    const int calls = m_provider->weatherCalls.load();
    advance(60);
    EXPECT_EQ(ask(numberedCity(0)).freshness, WeatherFreshness::current);
    EXPECT_EQ(m_provider->weatherCalls.load(), calls + 1);
    advance(60);
    EXPECT_EQ(ask(numberedCity(20)).freshness, WeatherFreshness::cached);
}

TEST_F(WeatherServiceTest, WriteBelowARegularFileIsReportedAndTheReadingKept)
{
    TemporaryFolder folder;
    folder.write("blocker", "not a folder");
    auto cache = std::make_shared<WeatherJSONFileCache>(folder / "blocker" / "Context" / "weather-cache.json");
    makeService(cache);
    const WeatherPresentation fetched = ask(berlin());
    EXPECT_EQ(fetched.freshness, WeatherFreshness::current);
    EXPECT_EQ(fetched.persistenceIssue, kCacheWriteFailed);
    EXPECT_EQ(TemporaryFolder::read(folder / "blocker"), "not a folder");
    advance(30);
    const WeatherPresentation later = ask(berlin());
    EXPECT_EQ(later.freshness, WeatherFreshness::cached) << "kept in memory";
    EXPECT_EQ(later.snapshot, fetched.snapshot);
}

TEST_F(WeatherServiceTest, DamagedCacheMergesNothingAndIsReportedUntilAGoodWrite)
{
    WeatherSnapshot good = snapshotAt(berlin(), kStart - 60);
    WeatherSnapshot bad = snapshotAt(beijing(), kStart - 60);
    bad.attribution.clear();
    m_cache->stored = {good, bad};

    const WeatherCity city = numberedCity(3);
    m_cache->failSave = true;
    EXPECT_EQ(ask(city).persistenceIssue, kCacheWriteFailed);
    advance(5);
    const WeatherPresentation berlinNow = ask(berlin());
    EXPECT_EQ(berlinNow.persistenceIssue, kCacheWriteFailed);
    EXPECT_EQ(berlinNow.freshness, WeatherFreshness::current) << "the good cached reading was not merged";

    m_cache->failSave = false;
    advance(5);
    const WeatherPresentation written = ask(numberedCity(4));
    EXPECT_EQ(written.persistenceIssue, kCacheReadFailed) << "the request whose reading was written still says so";
    advance(5);
    EXPECT_EQ(ask(city).persistenceIssue, std::nullopt);
    EXPECT_EQ(m_cache->loads, 1);
}

TEST_F(WeatherServiceTest, CachedReadingsAreServedAndOnlyThisProvidersMerged)
{
    WeatherSnapshot ours = snapshotAt(berlin(), kStart - 300);
    WeatherSnapshot theirs = snapshotAt(beijing(), kStart - 300);
    theirs.providerID = "elsewhere";
    m_cache->stored = {ours, theirs};
    const WeatherPresentation cached = ask(berlin());
    EXPECT_EQ(cached.freshness, WeatherFreshness::cached);
    EXPECT_EQ(cached.snapshot, ours);
    EXPECT_EQ(ask(beijing()).freshness, WeatherFreshness::current);
    EXPECT_EQ(m_provider->weatherCalls.load(), 1);
}

TEST_F(WeatherServiceTest, SearchChecksLengthAndRate)
{
    struct Step
    {
        double at;
        std::string query;
        std::string outcome; // "ok" or the sentence
    };
    const std::vector<Step> steps = {
        {0, "北", kInvalidQuery},
        {0, "  \n", kInvalidQuery},
        {0, std::string(101, 'a'), kInvalidQuery},
        {0, " 北京 \n", "ok"},
        {0.5, "上海", kRateLimited},
        {-3, "上海", kRateLimited}, // an earlier time counts as too soon
        {1.0, "上海", "ok"},        // one second after the accepted search, not the refused one
        {1.5, "广州", kRateLimited},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.query);
        auto outcome = m_service->searchCities(step.query, "zh", Date{kStart + step.at});
        settle();
        const WeatherSearchOutcome result = outcome.get();
        EXPECT_EQ(result.succeeded() ? "ok" : result.errorDescription, step.outcome);
    }
    EXPECT_EQ(m_provider->searchedQueries(), (std::vector<std::string>{"北京", "上海"}));
}

TEST_F(WeatherServiceTest, ThreadedServiceSharesOneFlightAcrossThreads)
{
    // The real executor and runner: 100 callers on 4 threads while the provider holds its answer back.
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    auto provider = scriptedProvider();
    provider->reply = [&](const WeatherCity &city, Date at) {
        std::unique_lock lock(gate);
        opened.wait(lock, [&] { return open; });
        return snapshotAt(city, at.secondsSinceReferenceDate);
    };
    const FakeWallClock clock{Date{kStart}};
    auto service = WeatherService::make(provider, std::make_shared<MemoryCache>(), &clock);
    std::vector<std::future<WeatherPresentation>> results(100);
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&, t] {
            for (int i = t; i < 100; i += 4)
                results[i] = service->weather(berlin(), false);
        });
    for (auto &caller : callers)
        caller.join();
    {
        std::lock_guard lock(gate);
        open = true;
    }
    opened.notify_all();
    for (auto &result : results)
        EXPECT_EQ(result.get().freshness, WeatherFreshness::current);
    EXPECT_EQ(provider->weatherCalls.load(), 1);
}

TEST_F(WeatherServiceTest, ReleasingAThreadedServiceWhileFlightsRunEndsEveryRequest)
{
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    auto provider = scriptedProvider();
    provider->reply = [gate](const WeatherCity &city, Date at) {
        std::unique_lock lock(gate->mutex);
        gate->opened.wait(lock, [&] { return gate->open; });
        return snapshotAt(city, at.secondsSinceReferenceDate);
    };
    const FakeWallClock clock{Date{kStart}};
    auto service = WeatherService::make(provider, std::make_shared<MemoryCache>(), &clock);
    std::vector<std::future<WeatherPresentation>> results;
    for (int i = 0; i < 50; ++i)
        results.push_back(service->weather(numberedCity(i % 5), false));
    while (provider->weatherCalls.load() < 5)
        std::this_thread::yield();
    service.reset(); // the flights are still asking
    for (auto &result : results) {
        ASSERT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "answered at release";
        const WeatherPresentation presentation = result.get();
        EXPECT_EQ(presentation.freshness, WeatherFreshness::cancelled);
        EXPECT_EQ(presentation.issue, kServiceEnded);
    }
    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->opened.notify_all(); // the flights end without the service
    EXPECT_EQ(provider->weatherCalls.load(), 5);
}

} // namespace WeatherServiceTestCases
