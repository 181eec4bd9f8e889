#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// How the reading of a presentation came about; stored as its raw value.
enum class WeatherFreshness {
    current,     // just received from the provider
    cached,      // from the caches and still fresh
    stale,       // an older cached reading, shown because no new one could be had
    unavailable, // no reading can be shown
    noCity,      // no city is chosen
    cancelled,   // the request was cancelled; a cached reading may still be attached
};

template <> struct EnumCases<WeatherFreshness>
{
    static constexpr std::pair<WeatherFreshness, std::string_view> values[] = {
        {WeatherFreshness::current, "current"}, {WeatherFreshness::cached, "cached"},
        {WeatherFreshness::stale, "stale"},     {WeatherFreshness::unavailable, "unavailable"},
        {WeatherFreshness::noCity, "noCity"},   {WeatherFreshness::cancelled, "cancelled"},
    };
};

} // namespace ZazovoruVoda
