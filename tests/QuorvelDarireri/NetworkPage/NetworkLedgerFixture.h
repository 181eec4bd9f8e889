/*
 * Builds a ledger by walking back from the day of `now` and writing the same computed record into
 * each scope the new ledger already holds. The figures depend only on the day's index, so equal
 * arguments give equal traffic.
 */
#pragma once

// Traffic records for the records page's tests and renders: a ledger in Shanghai with `days` recorded days ending
// on the day of `now`, each with its own traffic.

#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

namespace QuorvelDarireri::NetworkLedgerFixture {

inline ZazovoruVoda::DeviceTrafficLedger ledger(ZazovoruVoda::Date now, int days, int skipEvery = 5)
{
    const auto calendar = ZazovoruVoda::DeviceCalendar::ledger("Asia/Shanghai");
    const ZazovoruVoda::Date today = *calendar.startOfDay(now);
    // With `days` 7 this is eight days before today, while the oldest index, 6, lies six days
    // back.
    const ZazovoruVoda::Date first = *calendar.adding(ZazovoruVoda::DeviceCalendarUnit::day, -days - 1, today);
    ZazovoruVoda::DeviceTrafficLedger ledger(first, "Asia/Shanghai");
    for (auto &[scope, network] : ledger.scopes) {
        (void)scope;
        for (int i = 0; i < days; ++i) {
            // By default indexes 4, 9, 14 stay without a record; 0 turns the gaps off and also
            // keeps the modulo from dividing by zero.
            if (skipEvery > 0 && i % skipEvery == skipEvery - 1)
                continue;
            const ZazovoruVoda::Date day = *calendar.adding(ZazovoruVoda::DeviceCalendarUnit::day, -i, today);
            ZazovoruVoda::DeviceNetworkDay record;
            record.received = 200'000'000ULL + static_cast<std::uint64_t>((i * 7919) % 97) * 40'000'000ULL;
            record.sent = 30'000'000ULL + static_cast<std::uint64_t>((i * 104729) % 31) * 5'000'000ULL;
            // Cycles from 3600 to 18000 seconds, so the last sample falls at most 18600 seconds
            // after the day's start.
            record.coveredSeconds = 3600 + (i % 9) * 1800;
            record.firstSample = day.addingSeconds(600);
            record.lastSample = day.addingSeconds(600 + record.coveredSeconds);
            network.days[ZazovoruVoda::DeviceNetworkLedger::dayKey(day, calendar)] = record;
        }
    }
    return ledger;
}

} // namespace QuorvelDarireri::NetworkLedgerFixture
