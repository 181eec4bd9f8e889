#pragma once

#include "ZazovoruVoda/Device/DeviceNetworkDay.h"
#include "ZazovoruVoda/Device/SaturatingArithmetic.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The bounds every stored network and traffic ledger is checked against, shared by the day-bucket and archive
/// checks.
namespace DeviceNetworkLedgerRules {

inline bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

/// Length in user-perceived characters; keys are almost always ASCII, where that is the byte count.
inline std::size_t characterLength(std::string_view text)
{
    return isAscii(text) ? text.size() : Text::characterCount(text);
}

/// The first `count` user-perceived characters, never cutting a character in half.
inline std::string prefix(std::string_view text, std::size_t count)
{
    return isAscii(text) ? std::string(text.substr(0, count)) : Text::prefixCharacters(text, count);
}

/// Finite, not negative (either zero passes) and at most 10^12.
inline bool isSoundCoverage(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0 && seconds <= kMaximumCoveredSeconds;
}

/// Sound coverage and an excluded-interval count in 0 ... 10^9.
inline bool hasSoundCounts(const DeviceNetworkDay &day)
{
    return isSoundCoverage(day.coveredSeconds) && day.excludedIntervals >= 0 &&
           day.excludedIntervals <= DeviceNetworkDay::kMaximumExcludedIntervals;
}

/// Each sample date present is a storable instant, and the first is not later than the last.
inline bool hasSoundSampleDates(const DeviceNetworkDay &day)
{
    if (day.firstSample && !day.firstSample->isWithinStorableRange())
        return false;
    if (day.lastSample && !day.lastSample->isWithinStorableRange())
        return false;
    return !(day.firstSample && day.lastSample && *day.firstSample > *day.lastSample);
}

} // namespace DeviceNetworkLedgerRules
} // namespace ZazovoruVoda
