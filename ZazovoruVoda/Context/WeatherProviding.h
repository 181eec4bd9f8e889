#pragma once

#include "ZazovoruVoda/Context/WeatherCity.h"
#include "ZazovoruVoda/Context/WeatherSnapshot.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <string>
#include <vector>

namespace ZazovoruVoda {

/// A weather source. Calls run in the caller's thread, block until answered, and throw on failure
/// (`WeatherServiceError`, the transport's errors, `DecodingError`, `CancellationError`).
class WeatherProviding
{
public:
    virtual ~WeatherProviding() = default;

    /// The identifier stamped into snapshots and used in request keys.
    virtual std::string providerID() const = 0;
    /// Cities matching the query, in the source's order.
    virtual std::vector<WeatherCity> searchCities(const std::string &query, const std::string &language,
                                                  const CancellationToken &cancellation) const = 0;
    /// One validated reading for the city, stamped `receivedAt`.
    virtual WeatherSnapshot currentWeather(const WeatherCity &city, Date receivedAt,
                                           const CancellationToken &cancellation) const = 0;
};

} // namespace ZazovoruVoda
