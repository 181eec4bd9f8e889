#pragma once

#include <cmath>
#include <compare>

namespace ZazovoruVoda {

/// An instant, kept as seconds since 2001-01-01 00:00:00 UTC: the form every stored document uses for dates.
struct Date
{
    /// Seconds between 1970-01-01 and 2001-01-01, both 00:00:00 UTC.
    static constexpr double kUnixOffsetSeconds = 978307200.0;

    double secondsSinceReferenceDate = 0;

    static constexpr Date fromUnixSeconds(double unixSeconds) { return Date{unixSeconds - kUnixOffsetSeconds}; }
    static Date now();

    constexpr double unixSeconds() const { return secondsSinceReferenceDate + kUnixOffsetSeconds; }
    bool isFinite() const { return std::isfinite(secondsSinceReferenceDate); }
    /// Finite and within 10^11 seconds of 1970-01-01 00:00:00 UTC, the range a stored date must lie in.
    bool isWithinStorableRange() const { return isFinite() && std::fabs(unixSeconds()) <= 1e11; }

    constexpr Date addingSeconds(double seconds) const { return Date{secondsSinceReferenceDate + seconds}; }

    friend constexpr auto operator<=>(const Date &, const Date &) = default;
    friend constexpr bool operator==(const Date &, const Date &) = default;
};

} // namespace ZazovoruVoda
