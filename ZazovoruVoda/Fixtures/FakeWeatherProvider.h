#pragma once

#include "ZazovoruVoda/Context/WeatherProviding.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// The one scripted weather source of the unit tests, the self-checks and the benchmarks. Every reading comes from
/// `reply` when one is scripted (it may throw the failure a test wants); otherwise it is `reading` (17 °C, partly
/// cloudy unless a caller sets another before the first request) for the asked city, received at the request's
/// time: `stale` readings were observed two hours before receipt, `cancelled` fails every request as cancelled.
/// With the gate on, a city's requests are held (the asking thread waits) until the city is released; a released
/// city is answered at once from then on. Every request is counted, also per city. City searches answer
/// `searchAnswer` (none at first), or fail as a machine without network would, and every query is kept. Safe to
/// call from any thread; `reply` is set before the service runs.
class FakeWeatherProvider final : public WeatherProviding
{
public:
    enum class Reply { current, stale, cancelled };
    using Answer = std::function<WeatherSnapshot(const WeatherCity &, Date)>;

    static constexpr const char *kProviderID = "native-context-fixture";

    explicit FakeWeatherProvider(bool gated = false, Reply kind = Reply::current);
    /// A source named `providerID` whose every reading is `reply`'s.
    FakeWeatherProvider(std::string providerID, Answer reply);
    /// A name alone would choose the gated form; say what the readings are.
    explicit FakeWeatherProvider(const char *) = delete;

    /// The reading every unscripted answer starts from; its provider is `kProviderID`.
    static WeatherSnapshot contextReading();

    std::string providerID() const override { return reading.providerID; }
    std::vector<WeatherCity> searchCities(const std::string &query, const std::string &language,
                                          const CancellationToken &) const override;
    WeatherSnapshot currentWeather(const WeatherCity &city, Date receivedAt, const CancellationToken &) const override;

    int totalRequestCount() const;
    int requestCount(const WeatherCity &city) const;
    /// Answers the city's held requests in arrival order and every later one at once.
    void release(const WeatherCity &city);

    /// The cities every later search answers.
    void setSearchAnswer(std::vector<WeatherCity> cities);
    /// With `offline`, every later search fails.
    void setSearchOffline(bool offline);
    /// Every search so far, as "query|language", oldest first.
    std::vector<std::string> queries() const;
    /// Every searched query alone, oldest first.
    std::vector<std::string> searchedQueries() const;

    /// Set before the first request; read from every asking thread.
    WeatherSnapshot reading = contextReading();
    Answer reply;
    /// What searches answer; set with `setSearchAnswer` once a search may run.
    std::vector<WeatherCity> searchAnswer;
    mutable std::atomic<int> weatherCalls{0};
    mutable std::atomic<int> searchCalls{0};

private:
    /// The whole city is the key: another name for the same id is another city.
    struct CityLess
    {
        bool operator()(const WeatherCity &a, const WeatherCity &b) const;
    };

    const bool m_gated;
    const Reply m_kind;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_released;
    mutable std::map<WeatherCity, int, CityLess> m_counts;
    std::map<WeatherCity, bool, CityLess> m_releasedCities;
    bool m_searchOffline = false;
    mutable std::vector<std::string> m_queries;
    mutable std::vector<std::string> m_searchedQueries;
};

} // namespace ZazovoruVoda
