/*
 * Answers weather requests with one fixed reading, counts them per city and, when gated, holds the
 * asking thread until release() names its city. One mutex guards both the counts and the released
 * cities, and one condition variable links release() to the waiting requests.
 */
#include "QuorvelDarireri/Checks/Context/ContextCheckWeatherProvider.h"

#include "ZazovoruVoda/Foundation/CancellationError.h"

#include <tuple>

namespace QuorvelDarireri {

using ZazovoruVoda::WeatherCity;

bool ContextCheckWeatherProvider::CityLess::operator()(const WeatherCity &a, const WeatherCity &b) const
{
    return std::tie(a.id, a.name, a.administrativeArea, a.country, a.latitude, a.longitude, a.timeZoneIdentifier) <
           std::tie(b.id, b.name, b.administrativeArea, b.country, b.latitude, b.longitude, b.timeZoneIdentifier);
}

ContextCheckWeatherProvider::ContextCheckWeatherProvider(bool gated, Reply reply) : m_gated(gated), m_reply(reply) {}

std::vector<WeatherCity> ContextCheckWeatherProvider::searchCities(const std::string &, const std::string &,
                                                                   const ZazovoruVoda::CancellationToken &) const
{
    return {};
}

ZazovoruVoda::WeatherSnapshot ContextCheckWeatherProvider::fixtureSnapshot(const WeatherCity &city,
                                                                           ZazovoruVoda::Date receivedAt, Reply reply)
{
    ZazovoruVoda::WeatherSnapshot snapshot;
    snapshot.city = city;
    snapshot.receivedAt = receivedAt;
    // With stale, a receipt at 12:00 gives an observation at 10:00.
    snapshot.observedAt = reply == Reply::stale ? receivedAt.addingSeconds(-7200) : receivedAt;
    snapshot.temperatureCelsius = 17.0;
    snapshot.weatherCode = 2;
    snapshot.providerID = kProviderID;
    snapshot.attribution = "Isolated fixture";
    snapshot.attributionURL = "https://example.com/quorvel-context-fixture";
    return snapshot;
}

ZazovoruVoda::WeatherSnapshot ContextCheckWeatherProvider::currentWeather(const WeatherCity &city,
                                                                          ZazovoruVoda::Date receivedAt,
                                                                          const ZazovoruVoda::CancellationToken &) const
{
    std::unique_lock lock(m_mutex);
    // Counted before the wait, so a caller can see that a request has arrived while it is still
    // held.
    ++m_counts[city];
    // The wait tests the stored release, so a release made before the request still counts. Only
    // release() ends it; the token is not consulted.
    if (m_gated)
        m_released.wait(lock, [&] { return m_releasedCities.count(city) > 0; });
    lock.unlock();
    // Tested after counting and the gate, so a cancelled request is counted and held like any
    // other.
    if (m_reply == Reply::cancelled)
        throw ZazovoruVoda::CancellationError();
    return fixtureSnapshot(city, receivedAt, m_reply);
}

int ContextCheckWeatherProvider::totalRequestCount() const
{
    std::lock_guard lock(m_mutex);
    int total = 0;
    for (const auto &[city, count] : m_counts)
        total += count;
    return total;
}

int ContextCheckWeatherProvider::requestCount(const WeatherCity &city) const
{
    std::lock_guard lock(m_mutex);
    // find() rather than [], so asking about an unknown city adds no entry.
    const auto found = m_counts.find(city);
    return found == m_counts.end() ? 0 : found->second;
}

void ContextCheckWeatherProvider::release(const WeatherCity &city)
{
    {
        std::lock_guard lock(m_mutex);
        m_releasedCities[city] = true;
    }
    // Threads waiting for different cities share this condition; waking just one could pick the
    // wrong city's thread.
    m_released.notify_all();
}

} // namespace QuorvelDarireri
