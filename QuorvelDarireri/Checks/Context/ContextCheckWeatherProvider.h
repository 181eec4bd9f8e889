#pragma once

#include "ZazovoruVoda/Context/WeatherProviding.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The context suite's scripted weather source: every reading is 17 °C, partly cloudy, for the asked city. With the
/// gate on, a city's requests are held (the asking thread waits) until the city is released; a released city is
/// answered at once from then on. `stale` readings were observed two hours before receipt; `cancelled` fails every
/// request as cancelled. Every request is counted per city. Safe to call from any thread.
class ContextCheckWeatherProvider final : public ZazovoruVoda::WeatherProviding
{
public:
    enum class Reply { current, stale, cancelled };

    static constexpr const char *kProviderID = "native-context-fixture";

    ContextCheckWeatherProvider(bool gated, Reply reply);

    std::string providerID() const override { return kProviderID; }
    /// Always an empty list; nothing counted.
    std::vector<ZazovoruVoda::WeatherCity> searchCities(const std::string &query, const std::string &language,
                                                        const ZazovoruVoda::CancellationToken &) const override;
    ZazovoruVoda::WeatherSnapshot currentWeather(const ZazovoruVoda::WeatherCity &city, ZazovoruVoda::Date receivedAt,
                                                 const ZazovoruVoda::CancellationToken &) const override;

    int totalRequestCount() const;
    int requestCount(const ZazovoruVoda::WeatherCity &city) const;
    /// Answers the city's held requests in arrival order and every later one at once.
    void release(const ZazovoruVoda::WeatherCity &city);

    /// The fixture reading of `city` for a request at `receivedAt`.
    static ZazovoruVoda::WeatherSnapshot fixtureSnapshot(const ZazovoruVoda::WeatherCity &city,
                                                         ZazovoruVoda::Date receivedAt, Reply reply);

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
};

} // namespace QuorvelDarireri
