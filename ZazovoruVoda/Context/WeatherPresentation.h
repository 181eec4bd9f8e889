#pragma once

#include "ZazovoruVoda/Context/WeatherFreshness.h"
#include "ZazovoruVoda/Context/WeatherSnapshot.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// What the weather service hands the workbench for a city: a reading, how fresh it is, and what went wrong.
struct WeatherPresentation
{
    WeatherFreshness freshness = WeatherFreshness::unavailable;
    std::optional<WeatherSnapshot> snapshot;
    /// The sentence that explains a missing, old or cancelled reading.
    std::optional<std::string> issue;
    /// The sentence that explains a failed read or write of the file cache.
    std::optional<std::string> persistenceIssue;

    /// True when the reading is `current` or `cached`.
    bool hasCurrentReading() const
    {
        return freshness == WeatherFreshness::current || freshness == WeatherFreshness::cached;
    }

    friend bool operator==(const WeatherPresentation &, const WeatherPresentation &) = default;
};

} // namespace ZazovoruVoda
