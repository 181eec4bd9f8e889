#include "ZazovoruVoda/Device/DeviceTrafficAccumulator.h"

namespace ZazovoruVoda {

// The ledger is only readable from outside, so its time zone, and with it the calendar, is fixed for the
// accumulator's life.
DeviceTrafficAccumulator::DeviceTrafficAccumulator(DeviceTrafficLedger ledger)
    : m_ledger(std::move(ledger)), m_calendar(DeviceCalendar::ledger(m_ledger.timeZoneIdentifier))
{
    for (const DeviceTrafficScope scope : allCases<DeviceTrafficScope>()) {
        const auto existing = m_ledger.scopes.find(scope);
        m_accumulators.emplace(scope, DeviceNetworkAccumulator(existing != m_ledger.scopes.end()
                                                                   ? existing->second
                                                                   : DeviceNetworkLedger(m_ledger.startedAt)));
    }
}

void DeviceTrafficAccumulator::breakContinuity()
{
    for (auto &[scope, accumulator] : m_accumulators)
        accumulator.breakContinuity();
}

std::optional<DeviceNetworkDelta> DeviceTrafficAccumulator::ingest(const Counters &wifi, const Counters &ethernet,
                                                                   Date at, double maximumGap)
{
    Counters merged = wifi;
    merged.insert(ethernet.begin(), ethernet.end());

    std::optional<DeviceNetworkDelta> allDelta;
    for (const DeviceTrafficScope scope : allCases<DeviceTrafficScope>()) {
        const Counters &counters = scope == DeviceTrafficScope::all    ? merged
                                   : scope == DeviceTrafficScope::wifi ? wifi
                                                                       : ethernet;
        const auto accumulator = m_accumulators.find(scope);
        if (accumulator == m_accumulators.end()) {
            m_ledger.scopes.erase(scope);
            continue;
        }
        auto delta = accumulator->second.ingest(counters, at, maximumGap, m_calendar);
        if (scope == DeviceTrafficScope::all)
            allDelta = delta;
        m_ledger.scopes.insert_or_assign(scope, accumulator->second.ledger());
    }
    return allDelta;
}

} // namespace ZazovoruVoda
