#include "ZazovoruVoda/Device/DeviceNetworkAccumulator.h"

#include "ZazovoruVoda/Device/SaturatingArithmetic.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZazovoruVoda {

DeviceNetworkAccumulator::DeviceNetworkAccumulator(DeviceNetworkLedger ledger) : m_ledger(std::move(ledger)) {}

void DeviceNetworkAccumulator::breakContinuity()
{
    m_previous.reset();
}

void DeviceNetworkAccumulator::selectInterfaces(std::optional<std::vector<std::string>> interfaceIDs)
{
    if (interfaceIDs) {
        std::sort(interfaceIDs->begin(), interfaceIDs->end());
        interfaceIDs->erase(std::unique(interfaceIDs->begin(), interfaceIDs->end()), interfaceIDs->end());
    }
    m_ledger.selectedInterfaceIDs = std::move(interfaceIDs);
    m_previous.reset();
}

void DeviceNetworkAccumulator::beginRecording(Date at)
{
    m_ledger.beginRecording(at);
    m_previous.reset();
}

void DeviceNetworkAccumulator::countExcludedInterval(const std::string &dayKey)
{
    std::int64_t &count = m_ledger.days[dayKey].excludedIntervals;
    if (count < 0)
        count = 1;
    else if (count < std::numeric_limits<std::int64_t>::max())
        ++count;
}

void DeviceNetworkAccumulator::keepBaseline(Date at, const Counters &counters)
{
    m_previous = Reading{at, counters};
    m_ledger.compact();
}

std::optional<DeviceNetworkDelta> DeviceNetworkAccumulator::ingest(const Counters &counters, Date at, double maximumGap,
                                                                   const DeviceCalendar &calendar)
{
    if (!at.isWithinStorableRange() || !std::isfinite(maximumGap) || !(maximumGap > 0)) {
        m_previous.reset();
        return std::nullopt;
    }
    const std::string dayKey = DeviceNetworkLedger::dayKey(at, calendar);
    // A day already folded into the archive can no longer take counts.
    if (m_ledger.compactedThroughDay && dayKey <= *m_ledger.compactedThroughDay) {
        m_previous.reset();
        return std::nullopt;
    }

    if (!m_previous) {
        std::optional<Date> latest;
        for (const auto &[key, day] : m_ledger.days)
            if (day.lastSample && (!latest || *day.lastSample > *latest))
                latest = day.lastSample;
        // The time since the last counted sample is a gap in the record.
        if (latest && at > *latest)
            countExcludedInterval(dayKey);
        keepBaseline(at, counters);
        return std::nullopt;
    }

    const Reading previous = std::move(*m_previous);
    const double elapsed = at.secondsSinceReferenceDate - previous.at.secondsSinceReferenceDate;
    if (!(elapsed > 0)) {
        keepBaseline(at, counters);
        return std::nullopt;
    }
    std::optional<DeviceNetworkDelta> delta;
    // An interval that spans midnight is never split between two days: it is left out as a whole.
    if (dayKey == DeviceNetworkLedger::dayKey(previous.at, calendar) && elapsed <= maximumGap)
        delta = DeviceNetworkDelta::between(previous.counters, counters, elapsed);
    if (!delta) {
        countExcludedInterval(dayKey);
        keepBaseline(at, counters);
        return std::nullopt;
    }

    DeviceNetworkDay &bucket = m_ledger.days[dayKey];
    bucket.received = saturatingAdd(bucket.received, delta->received);
    bucket.sent = saturatingAdd(bucket.sent, delta->sent);
    bucket.coveredSeconds = boundedCoverage(bucket.coveredSeconds, elapsed);
    // After the clock was set back the interval may start before the bucket's first sample; taking the earlier of
    // the two keeps first ≤ last, which the ledger check requires.
    bucket.firstSample = bucket.firstSample ? std::min(*bucket.firstSample, previous.at) : previous.at;
    bucket.lastSample = at;

    m_ledger.recordingReceived = saturatingAdd(m_ledger.recordingReceived, delta->received);
    m_ledger.recordingSent = saturatingAdd(m_ledger.recordingSent, delta->sent);
    m_ledger.recordingCoveredSeconds = boundedCoverage(m_ledger.recordingCoveredSeconds, elapsed);

    keepBaseline(at, counters);
    return delta;
}

} // namespace ZazovoruVoda
