#pragma once

#include "ZazovoruVoda/Device/DeviceNetworkCounter.h"
#include "ZazovoruVoda/Device/DeviceNetworkDelta.h"
#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

class DeviceCalendar;

/// Keeps a network day ledger up to date from successive readings of the counted interfaces' byte counters.
/// Two readings on the same day, no further apart than the allowed gap and with comparable counters, form a counted
/// interval: its bytes go into that day's bucket and the recording totals. Any other interval is counted as left out.
///
/// The accumulator is continuous while it holds the previous reading as a baseline, broken otherwise; a broken
/// accumulator counts nothing on its next reading and only records the gap since the last counted sample.
class DeviceNetworkAccumulator
{
public:
    using Counters = std::map<std::string, DeviceNetworkCounter>;

    /// Keeps the given ledger; no baseline yet.
    explicit DeviceNetworkAccumulator(DeviceNetworkLedger ledger);

    const DeviceNetworkLedger &ledger() const { return m_ledger; }
    /// Whether a previous reading is held as the baseline of the next interval.
    bool isContinuous() const { return m_previous.has_value(); }

    /// Forgets the baseline, so the next reading only sets a new one.
    void breakContinuity();
    /// Stores the chosen interfaces in the ledger, sorted ascending without duplicates (absent stays absent), and
    /// breaks continuity.
    void selectInterfaces(std::optional<std::vector<std::string>> interfaceIDs);
    /// Starts a new recording in the ledger and breaks continuity.
    void beginRecording(Date at);

    /// Takes one reading of the counted interfaces at `at`; `maximumGap` is the longest interval in seconds that
    /// still counts as continuous sampling and `calendar` decides which day a reading belongs to. Returns the
    /// counted delta, or none when the interval was not counted. Runs the ledger's compaction after every reading
    /// that reaches the ledger.
    std::optional<DeviceNetworkDelta> ingest(const Counters &counters, Date at, double maximumGap,
                                             const DeviceCalendar &calendar);

private:
    struct Reading
    {
        Date at;
        Counters counters;
    };

    void countExcludedInterval(const std::string &dayKey);
    void keepBaseline(Date at, const Counters &counters);

    DeviceNetworkLedger m_ledger;
    std::optional<Reading> m_previous;
};

} // namespace ZazovoruVoda
