#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

namespace ZazovoruVoda {

/// A span of time from `start` (included) to `end` (excluded). A zero-length interval (start == end) holds nothing
/// and stands for "no period".
struct DeviceDateInterval
{
    Date start;
    Date end;

    double durationSeconds() const { return end.secondsSinceReferenceDate - start.secondsSinceReferenceDate; }
    bool contains(Date moment) const { return start <= moment && moment < end; }

    friend bool operator==(const DeviceDateInterval &, const DeviceDateInterval &) = default;
};

} // namespace ZazovoruVoda
