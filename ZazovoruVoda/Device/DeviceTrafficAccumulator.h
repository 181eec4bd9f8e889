#pragma once

#include "ZazovoruVoda/Device/DeviceNetworkAccumulator.h"
#include "ZazovoruVoda/Device/DeviceNetworkCounter.h"
#include "ZazovoruVoda/Device/DeviceNetworkDelta.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Device/DeviceTrafficScope.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <map>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// Keeps a traffic ledger up to date from interface counter samples: one network accumulator per scope (all
/// interfaces, Wi-Fi, Ethernet), each scope's network ledger mirrored back into the traffic ledger after every
/// sample. Days are counted in the traffic ledger's own calendar.
class DeviceTrafficAccumulator
{
public:
    using Counters = std::map<std::string, DeviceNetworkCounter>;

    /// Keeps the ledger and creates an accumulator for `all`, `wifi` and `ethernet` over that scope's network
    /// ledger, or over an empty one starting at the ledger's `startedAt` when the ledger has none for it.
    explicit DeviceTrafficAccumulator(DeviceTrafficLedger ledger);

    const DeviceTrafficLedger &ledger() const { return m_ledger; }

    /// Every scope's accumulator forgets its previous reading.
    void breakContinuity();
    /// Takes one sample of the Wi-Fi and the Ethernet interfaces' counters. The `all` scope counts both maps
    /// merged (an interface listed in both is counted once, with its Wi-Fi counter). Returns the delta the `all`
    /// scope counted, or none.
    std::optional<DeviceNetworkDelta> ingest(const Counters &wifi, const Counters &ethernet, Date at,
                                             double maximumGap);

private:
    DeviceTrafficLedger m_ledger;
    DeviceCalendar m_calendar;
    std::map<DeviceTrafficScope, DeviceNetworkAccumulator> m_accumulators;
};

} // namespace ZazovoruVoda
