#pragma once

#include "ZazovoruVoda/Context/WeatherProviding.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZazovoruVodaTests {

/// A weather source in memory: every reading comes from `reply` (which may throw the failure a test scripts), every
/// city search answers `searchAnswer`; both kinds of call are counted and the searched queries kept. Counting is
/// safe from the service's background threads; `reply` and `searchAnswer` are set before the service runs.
class FakeWeatherProvider final : public ZazovoruVoda::WeatherProviding
{
public:
    using Reply = std::function<ZazovoruVoda::WeatherSnapshot(const ZazovoruVoda::WeatherCity &, ZazovoruVoda::Date)>;

    explicit FakeWeatherProvider(std::string providerID, Reply reply = {})
        : reply(std::move(reply)), m_providerID(std::move(providerID))
    {
    }

    std::string providerID() const override { return m_providerID; }

    std::vector<ZazovoruVoda::WeatherCity> searchCities(const std::string &query, const std::string &,
                                                        const ZazovoruVoda::CancellationToken &) const override
    {
        ++searchCalls;
        std::lock_guard lock(m_mutex);
        m_searchedQueries.push_back(query);
        return searchAnswer;
    }

    /// Without a scripted `reply` no city is known.
    ZazovoruVoda::WeatherSnapshot currentWeather(const ZazovoruVoda::WeatherCity &city, ZazovoruVoda::Date receivedAt,
                                                 const ZazovoruVoda::CancellationToken &) const override
    {
        ++weatherCalls;
        if (!reply)
            throw std::runtime_error("unknown city");
        return reply(city, receivedAt);
    }

    std::vector<std::string> searchedQueries() const
    {
        std::lock_guard lock(m_mutex);
        return m_searchedQueries;
    }

    Reply reply;
    std::vector<ZazovoruVoda::WeatherCity> searchAnswer;
    mutable std::atomic<int> weatherCalls{0};
    mutable std::atomic<int> searchCalls{0};

private:
    const std::string m_providerID;
    mutable std::mutex m_mutex;
    mutable std::vector<std::string> m_searchedQueries;
};

} // namespace ZazovoruVodaTests
