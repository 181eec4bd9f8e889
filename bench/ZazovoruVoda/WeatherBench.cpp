// The cost of the weather part's own work, without the network: reading a 16-day Open-Meteo forecast reply into a
// validated snapshot (JSON, units, day keys at the city's local date, every rule), the same through the provider
// with an in-memory transport (request address included), and saving and loading a full `weather-cache.json` of 20
// readings (each save flushed to disk); and the weather service's own paths: a reading served from memory through its
// executor, and a new reading stored among 20 (pruning and the chained cache write, to an in-memory cache).
//
// The save of 20 readings is reported twice: its CPU time (checking, encoding, the write calls) and its wall time,
// which adds the disk's flush latency. The flush stays, so that a reading on disk survives a power loss; it runs on
// a background job of the service, never on its executor: the last benchmark measures a reading served from memory
// while a real flushed save of 20 readings is in progress.

#include "ZazovoruVoda/Context/OpenMeteoForecastReply.h"
#include "ZazovoruVoda/Context/OpenMeteoWeatherProvider.h"
#include "ZazovoruVoda/Context/WeatherJSONFileCache.h"
#include "ZazovoruVoda/Context/WeatherService.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace ZazovoruVoda;

/// A folder under the system's temporary directory, removed with its contents afterwards.
class WeatherBenchScratchFolder
{
public:
    WeatherBenchScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    WeatherBenchScratchFolder(const WeatherBenchScratchFolder &) = delete;
    WeatherBenchScratchFolder &operator=(const WeatherBenchScratchFolder &) = delete;
    ~WeatherBenchScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// Answers every request with the same reply, as a fast local server would.
class WeatherBenchTransport final : public WeatherHTTPTransport
{
public:
    explicit WeatherBenchTransport(std::string body) : m_body(std::move(body)) {}
    WeatherHTTPResponse response(const WeatherHTTPRequest &request, const CancellationToken &) override
    {
        benchmark::DoNotOptimize(request.url.data());
        return {200, m_body};
    }

private:
    std::string m_body;
};

const WeatherCity kWeatherBenchCity{"open-meteo:1816670", "北京", "北京市", "中国", 39.9075, 116.39723,
                                    "Asia/Shanghai"};
constexpr double kWeatherBenchNow = 1734444000;

/// A 16-day forecast reply as the service sends it, extra keys included, for Beijing (local midnights at 16:00 UTC).
std::string weatherBenchForecastReply()
{
    nlohmann::json times = nlohmann::json::array(), codes = nlohmann::json::array(), highs = nlohmann::json::array(),
                   lows = nlohmann::json::array();
    for (int i = 0; i < 16; ++i) {
        times.push_back(1734364800 + 86400 * i);
        codes.push_back(i % 5 == 0 ? 61 : 2);
        highs.push_back(5.5 + i * 0.3);
        lows.push_back(-4.25 + i * 0.2);
    }
    const nlohmann::json reply = {
        {"latitude", 39.875},
        {"longitude", 116.375},
        {"generationtime_ms", 0.0871},
        {"utc_offset_seconds", 28800},
        {"timezone", "Asia/Shanghai"},
        {"timezone_abbreviation", "GMT+8"},
        {"elevation", 47.0},
        {"current_units",
         {{"time", "unixtime"},
          {"interval", "seconds"},
          {"temperature_2m", "°C"},
          {"apparent_temperature", "°C"},
          {"relative_humidity_2m", "%"},
          {"weather_code", "wmo code"},
          {"is_day", ""},
          {"wind_speed_10m", "km/h"}}},
        {"current",
         {{"time", kWeatherBenchNow},
          {"interval", 900},
          {"temperature_2m", 3.1},
          {"apparent_temperature", -1.6},
          {"relative_humidity_2m", 34},
          {"weather_code", 1},
          {"is_day", 1},
          {"wind_speed_10m", 9.4}}},
        {"daily_units",
         {{"time", "unixtime"},
          {"weather_code", "wmo code"},
          {"temperature_2m_max", "°C"},
          {"temperature_2m_min", "°C"}}},
        {"daily",
         {{"time", times}, {"weather_code", codes}, {"temperature_2m_max", highs}, {"temperature_2m_min", lows}}},
    };
    return reply.dump();
}

/// 20 readings of different cities with a four-day forecast each: the cache at its limit.
std::vector<WeatherSnapshot> weatherBenchSnapshots()
{
    const std::string reply = weatherBenchForecastReply();
    const WeatherSnapshot sixteen = OpenMeteoForecastReply::decode(reply).snapshot(
        kWeatherBenchCity, Date::fromUnixSeconds(kWeatherBenchNow), "open-meteo");
    std::vector<WeatherSnapshot> snapshots;
    for (int i = 0; i < 20; ++i) {
        WeatherSnapshot snapshot = sixteen;
        snapshot.city.id = "open-meteo:" + std::to_string(1816670 + i);
        snapshot.city.name = "城市 " + std::to_string(i);
        snapshot.receivedAt = Date::fromUnixSeconds(kWeatherBenchNow - 60.0 * i);
        snapshot.observedAt = snapshot.receivedAt.addingSeconds(-600);
        snapshot.dailyForecast->resize(4);
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

void BM_WeatherForecastDecode16Days(benchmark::State &state)
{
    const std::string reply = weatherBenchForecastReply();
    const Date receivedAt = Date::fromUnixSeconds(kWeatherBenchNow + 60);
    for (auto _ : state) {
        WeatherSnapshot snapshot =
            OpenMeteoForecastReply::decode(reply).snapshot(kWeatherBenchCity, receivedAt, "open-meteo");
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_WeatherForecastDecode16Days)->Unit(benchmark::kMicrosecond);

void BM_WeatherProviderCurrentWeather16Days(benchmark::State &state)
{
    const OpenMeteoWeatherProvider provider(OpenMeteoAccess::nonCommercial(),
                                            std::make_shared<WeatherBenchTransport>(weatherBenchForecastReply()));
    const Date receivedAt = Date::fromUnixSeconds(kWeatherBenchNow + 60);
    const CancellationToken token;
    for (auto _ : state) {
        WeatherSnapshot snapshot = provider.currentWeather(kWeatherBenchCity, receivedAt, token);
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_WeatherProviderCurrentWeather16Days)->Unit(benchmark::kMicrosecond);

void BM_WeatherCacheSave20(benchmark::State &state)
{
    const WeatherBenchScratchFolder folder;
    WeatherJSONFileCache cache(folder.path() / "Context" / "weather-cache.json");
    const std::vector<WeatherSnapshot> snapshots = weatherBenchSnapshots();
    for (auto _ : state)
        cache.save(snapshots);
}
// "Time" is the wall time including the flush, "CPU" the saving thread's own work.
BENCHMARK(BM_WeatherCacheSave20)->Unit(benchmark::kMicrosecond);

/// The save's own work without the disk: checking the 20 readings and encoding the document.
void BM_WeatherCacheEncode20(benchmark::State &state)
{
    const std::vector<WeatherSnapshot> snapshots = weatherBenchSnapshots();
    for (auto _ : state) {
        for (const WeatherSnapshot &snapshot : snapshots)
            benchmark::DoNotOptimize(snapshot.validated());
        std::string bytes = WeatherJSONFileCache::encode(snapshots);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_WeatherCacheEncode20)->Unit(benchmark::kMicrosecond);

void BM_WeatherCacheLoad20(benchmark::State &state)
{
    const WeatherBenchScratchFolder folder;
    WeatherJSONFileCache cache(folder.path() / "Context" / "weather-cache.json");
    cache.save(weatherBenchSnapshots());
    for (auto _ : state) {
        std::vector<WeatherSnapshot> loaded = cache.load();
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_WeatherCacheLoad20)->Unit(benchmark::kMicrosecond);

/// Hands out the readings of `weatherBenchSnapshots` by city, received at the request's time.
std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> weatherBenchProvider()
{
    return std::make_shared<ZazovoruVoda::FakeWeatherProvider>(
        "open-meteo", [readings = weatherBenchSnapshots()](const WeatherCity &city, Date receivedAt) {
            for (WeatherSnapshot reading : readings)
                if (reading.city == city) {
                    reading.receivedAt = receivedAt;
                    reading.observedAt = receivedAt.addingSeconds(-600);
                    return reading;
                }
            throw std::runtime_error("unknown city");
        });
}

/// Keeps the list in memory, as a cache on a fast disk would without the flush.
class WeatherBenchMemoryCache final : public WeatherCachePersisting
{
public:
    std::vector<WeatherSnapshot> load() override { return {}; }
    void save(const std::vector<WeatherSnapshot> &snapshots) override { m_stored = snapshots; }

private:
    std::vector<WeatherSnapshot> m_stored;
};

/// Runs background jobs at once on the caller's thread, so the measurement holds no thread start.
class WeatherBenchInlineRunner final : public WeatherBackgroundRunner
{
public:
    void start(std::function<void()> job) override { job(); }
};

void BM_WeatherServiceMemoryHit(benchmark::State &state)
{
    const FakeWallClock clock{Date::fromUnixSeconds(kWeatherBenchNow)};
    auto service = WeatherService::make(weatherBenchProvider(), std::make_shared<WeatherBenchMemoryCache>(), &clock);
    std::vector<WeatherCity> cities;
    for (const WeatherSnapshot &reading : weatherBenchSnapshots()) {
        cities.push_back(reading.city);
        service->weather(reading.city, false).get();
    }
    std::size_t next = 0;
    for (auto _ : state) {
        WeatherPresentation presentation = service->weather(cities[next++ % cities.size()], false).get();
        benchmark::DoNotOptimize(presentation);
    }
}
BENCHMARK(BM_WeatherServiceMemoryHit)->Unit(benchmark::kMicrosecond);

void BM_WeatherServiceStoreAmong20(benchmark::State &state)
{
    FakeWallClock clock{Date::fromUnixSeconds(kWeatherBenchNow)};
    auto executor = std::make_unique<SerialExecutor>(SerialExecutor::ManualStepping{});
    SerialExecutor &stepped = *executor;
    auto service = WeatherService::make(weatherBenchProvider(), std::make_shared<WeatherBenchMemoryCache>(), &clock,
                                        std::move(executor), std::make_shared<WeatherBenchInlineRunner>());
    std::vector<WeatherCity> cities;
    for (const WeatherSnapshot &reading : weatherBenchSnapshots())
        cities.push_back(reading.city);
    std::size_t next = 0;
    for (auto _ : state) {
        clock.advance(61); // past the 60-second rule, so every request fetches and stores
        std::optional<WeatherPresentation> presentation;
        service->weather(cities[next++ % cities.size()], true, std::nullopt, {},
                         [&presentation](WeatherPresentation result) { presentation = std::move(result); });
        stepped.runUntilIdle();
        benchmark::DoNotOptimize(presentation);
    }
}
BENCHMARK(BM_WeatherServiceStoreAmong20)->Unit(benchmark::kMicrosecond);

/// The real file cache, counting the saves begun and saying whether one is under way.
class WeatherBenchObservedFileCache final : public WeatherCachePersisting
{
public:
    explicit WeatherBenchObservedFileCache(std::filesystem::path file) : m_cache(std::move(file)) {}

    std::vector<WeatherSnapshot> load() override { return m_cache.load(); }
    void save(const std::vector<WeatherSnapshot> &snapshots) override
    {
        {
            const std::lock_guard lock(m_mutex);
            ++m_started;
            m_saving = true;
        }
        m_changed.notify_all();
        m_cache.save(snapshots);
        const std::lock_guard lock(m_mutex);
        m_saving = false;
    }

    int started()
    {
        const std::lock_guard lock(m_mutex);
        return m_started;
    }
    /// Waits until more than `count` saves have begun.
    void waitUntilStartedMoreThan(int count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_started > count; });
    }
    bool saving()
    {
        const std::lock_guard lock(m_mutex);
        return m_saving;
    }

private:
    WeatherJSONFileCache m_cache;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_started = 0;
    bool m_saving = false;
};

/// A caller of the service while the service writes its cache: each iteration forces a new reading of one city (its
/// save of 20 readings with the flush starts on a background job) and, once that save has begun, times only a
/// request for another city served from memory. The counter `duringSave` is the share of those requests that were
/// answered while the save was still running.
void BM_WeatherServiceMemoryHitDuringCacheSave(benchmark::State &state)
{
    const WeatherBenchScratchFolder folder;
    auto cache = std::make_shared<WeatherBenchObservedFileCache>(folder.path() / "Context" / "weather-cache.json");
    FakeWallClock clock{Date::fromUnixSeconds(kWeatherBenchNow)};
    auto service = WeatherService::make(weatherBenchProvider(), cache, &clock);
    std::vector<WeatherCity> cities;
    for (const WeatherSnapshot &reading : weatherBenchSnapshots()) {
        cities.push_back(reading.city);
        service->weather(reading.city, false).get();
    }
    std::size_t next = 0;
    double answeredDuringSave = 0;
    for (auto _ : state) {
        clock.advance(61);
        const int saves = cache->started();
        std::future<WeatherPresentation> fetched = service->weather(cities[next % cities.size()], true);
        cache->waitUntilStartedMoreThan(saves);
        const auto start = std::chrono::steady_clock::now();
        WeatherPresentation hit = service->weather(cities[(next + 1) % cities.size()], false).get();
        const auto end = std::chrono::steady_clock::now();
        answeredDuringSave += cache->saving() ? 1 : 0;
        benchmark::DoNotOptimize(hit);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        fetched.get();
        ++next;
    }
    state.counters["duringSave"] = benchmark::Counter(answeredDuringSave, benchmark::Counter::kAvgIterations);
}
// Each iteration waits out a flushed save besides the timed request, so the run is bounded by its timed share (one
// iteration in the smoke run).
BENCHMARK(BM_WeatherServiceMemoryHitDuringCacheSave)
    ->UseManualTime()
    ->MinTime(QuorvelBench::smokeRun() ? 1e-9 : 0.02)
    ->Unit(benchmark::kMicrosecond);

} // namespace
