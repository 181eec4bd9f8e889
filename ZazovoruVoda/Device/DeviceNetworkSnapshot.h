#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

class DeviceCalendar;
struct DeviceNetworkLedger;

/// One network reading over a set of interfaces: the live rates and the recorded totals. Default-constructed it is
/// the empty reading.
struct DeviceNetworkSnapshot
{
    /// Bytes per second over the latest live interval.
    std::optional<double> downloadBytesPerSecond;
    std::optional<double> uploadBytesPerSecond;
    /// Since the current record began.
    std::uint64_t sessionDownload = 0;
    std::uint64_t sessionUpload = 0;
    std::uint64_t todayDownload = 0;
    std::uint64_t todayUpload = 0;
    double todayCoverageSeconds = 0;
    double sessionCoverageSeconds = 0;
    std::optional<Date> recordedSince;
    std::optional<Date> todayFirstSample;
    std::optional<Date> todayLastSample;
    /// Intervals left out today (gaps, sleep, counter resets, interface changes).
    std::int64_t excludedIntervals = 0;
    /// Labels of the interfaces this reading counts.
    std::vector<std::string> interfaceNames;
    /// Why the rates are absent; none while they are measured.
    std::optional<std::string> liveReadingStatus;

    /// Takes the record totals from the ledger and today's totals from its bucket for the day holding `at` in
    /// `calendar` (all zero without one). Rates, interface names and status stay.
    void applyLedger(const DeviceNetworkLedger &ledger, Date at, const DeviceCalendar &calendar);

    friend bool operator==(const DeviceNetworkSnapshot &, const DeviceNetworkSnapshot &) = default;
};

} // namespace ZazovoruVoda
