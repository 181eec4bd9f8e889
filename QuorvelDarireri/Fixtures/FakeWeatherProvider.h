#pragma once

#include "ZazovoruVoda/Context/WeatherProviding.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The application's scripted weather source. Every reading is `reading` (17 °C, partly cloudy unless a caller sets
/// another before the first request) for the asked city, received at the request's time. With the gate on, a city's
/// requests are held (the asking thread waits) until the city is released; a released city is answered at once from
/// then on. `stale` readings were observed two hours before receipt; `cancelled` fails every request as cancelled.
/// Every request is counted per city. City searches answer the scripted list (none at first), or fail as a machine
/// without network would, and every query is kept. Safe to call from any thread.
class FakeWeatherProvider final : public ZazovoruVoda::WeatherProviding
{
public:
    enum class Reply { current, stale, cancelled };

    static constexpr const char *kProviderID = "native-context-fixture";

    explicit FakeWeatherProvider(bool gated = false, Reply reply = Reply::current);

    /// The reading every answer starts from; its provider is this source's identifier.
    static ZazovoruVoda::WeatherSnapshot contextReading();

    std::string providerID() const override { return reading.providerID; }
    std::vector<ZazovoruVoda::WeatherCity> searchCities(const std::string &query, const std::string &language,
                                                        const ZazovoruVoda::CancellationToken &) const override;
    ZazovoruVoda::WeatherSnapshot currentWeather(const ZazovoruVoda::WeatherCity &city, ZazovoruVoda::Date receivedAt,
                                                 const ZazovoruVoda::CancellationToken &) const override;

    int totalRequestCount() const;
    int requestCount(const ZazovoruVoda::WeatherCity &city) const;
    /// Answers the city's held requests in arrival order and every later one at once.
    void release(const ZazovoruVoda::WeatherCity &city);

    /// The cities every later search answers.
    void setSearchAnswer(std::vector<ZazovoruVoda::WeatherCity> cities);
    /// With `offline`, every later search fails.
    void setSearchOffline(bool offline);
    /// Every search so far, as "query|language", oldest first.
    std::vector<std::string> queries() const;

    /// Set before the first request; read from every asking thread.
    ZazovoruVoda::WeatherSnapshot reading = contextReading();

private:
    /// The whole city is the key: another name for the same id is another city.
    struct CityLess
    {
        bool operator()(const ZazovoruVoda::WeatherCity &a, const ZazovoruVoda::WeatherCity &b) const;
    };

    const bool m_gated;
    const Reply m_reply;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_released;
    mutable std::map<ZazovoruVoda::WeatherCity, int, CityLess> m_counts;
    std::map<ZazovoruVoda::WeatherCity, bool, CityLess> m_releasedCities;
    std::vector<ZazovoruVoda::WeatherCity> m_searchAnswer;
    bool m_searchOffline = false;
    mutable std::vector<std::string> m_queries;
};

} // namespace QuorvelDarireri
