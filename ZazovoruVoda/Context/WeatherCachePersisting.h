#pragma once

#include "ZazovoruVoda/Context/WeatherSnapshot.h"

#include <vector>

namespace ZazovoruVoda {

/// A store of snapshots. Failures are thrown; a failed save leaves the stored list as it was.
class WeatherCachePersisting
{
public:
    virtual ~WeatherCachePersisting() = default;

    /// All stored snapshots.
    virtual std::vector<WeatherSnapshot> load() = 0;
    /// Replaces the whole stored list.
    virtual void save(const std::vector<WeatherSnapshot> &snapshots) = 0;
};

} // namespace ZazovoruVoda
