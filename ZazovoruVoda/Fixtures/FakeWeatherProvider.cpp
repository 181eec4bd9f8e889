#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include "ZazovoruVoda/Foundation/CancellationError.h"

#include <stdexcept>
#include <tuple>
#include <utility>

namespace ZazovoruVoda {

bool FakeWeatherProvider::CityLess::operator()(const WeatherCity &a, const WeatherCity &b) const
{
    return std::tie(a.id, a.name, a.administrativeArea, a.country, a.latitude, a.longitude, a.timeZoneIdentifier) <
           std::tie(b.id, b.name, b.administrativeArea, b.country, b.latitude, b.longitude, b.timeZoneIdentifier);
}

FakeWeatherProvider::FakeWeatherProvider(bool gated, Reply kind) : m_gated(gated), m_kind(kind) {}

FakeWeatherProvider::FakeWeatherProvider(std::string providerID, Answer reply)
    : reply(std::move(reply)), m_gated(false), m_kind(Reply::current)
{
    reading.providerID = std::move(providerID);
}

WeatherSnapshot FakeWeatherProvider::contextReading()
{
    WeatherSnapshot snapshot;
    snapshot.temperatureCelsius = 17.0;
    snapshot.weatherCode = 2;
    snapshot.providerID = kProviderID;
    snapshot.attribution = "Isolated fixture";
    snapshot.attributionURL = "https://example.com/quorvel-context-fixture";
    return snapshot;
}

std::vector<WeatherCity> FakeWeatherProvider::searchCities(const std::string &query, const std::string &language,
                                                           const CancellationToken &) const
{
    ++searchCalls;
    std::lock_guard lock(m_mutex);
    m_queries.push_back(query + "|" + language);
    m_searchedQueries.push_back(query);
    if (m_searchOffline)
        throw std::runtime_error("network down");
    return searchAnswer;
}

WeatherSnapshot FakeWeatherProvider::currentWeather(const WeatherCity &city, Date receivedAt,
                                                    const CancellationToken &) const
{
    ++weatherCalls;
    std::unique_lock lock(m_mutex);
    ++m_counts[city];
    if (m_gated)
        m_released.wait(lock, [&] { return m_releasedCities.count(city) > 0; });
    lock.unlock();
    if (reply)
        return reply(city, receivedAt);
    if (m_kind == Reply::cancelled)
        throw CancellationError();
    WeatherSnapshot snapshot = reading;
    snapshot.city = city;
    snapshot.receivedAt = receivedAt;
    snapshot.observedAt = m_kind == Reply::stale ? receivedAt.addingSeconds(-7200) : receivedAt;
    return snapshot;
}

int FakeWeatherProvider::totalRequestCount() const
{
    std::lock_guard lock(m_mutex);
    int total = 0;
    for (const auto &[city, count] : m_counts)
        total += count;
    return total;
}

int FakeWeatherProvider::requestCount(const WeatherCity &city) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_counts.find(city);
    return found == m_counts.end() ? 0 : found->second;
}

void FakeWeatherProvider::release(const WeatherCity &city)
{
    {
        std::lock_guard lock(m_mutex);
        m_releasedCities[city] = true;
    }
    m_released.notify_all();
}

void FakeWeatherProvider::setSearchAnswer(std::vector<WeatherCity> cities)
{
    std::lock_guard lock(m_mutex);
    searchAnswer = std::move(cities);
}

void FakeWeatherProvider::setSearchOffline(bool offline)
{
    std::lock_guard lock(m_mutex);
    m_searchOffline = offline;
}

std::vector<std::string> FakeWeatherProvider::queries() const
{
    std::lock_guard lock(m_mutex);
    return m_queries;
}

std::vector<std::string> FakeWeatherProvider::searchedQueries() const
{
    std::lock_guard lock(m_mutex);
    return m_searchedQueries;
}

} // namespace ZazovoruVoda
