#pragma once

#include "ZazovoruVoda/Device/DeviceBudgetPeriod.h"
#include "ZazovoruVoda/Device/DeviceNetworkDay.h"
#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"
#include "ZazovoruVoda/Device/DeviceTrafficHistoryGranularity.h"
#include "ZazovoruVoda/Device/DeviceTrafficRollup.h"
#include "ZazovoruVoda/Device/DeviceTrafficScope.h"
#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/DeviceDateInterval.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

class DeviceCalendar;
class NetworkTrafficHistoryWindow;
struct DeviceTrafficBudget;
struct NetworkTrafficPeriod;

/// The machine's recorded network traffic, one network day ledger per interface scope, counted in whole days of one
/// time zone from the moment the recording began. It is the whole of `device-traffic.json`.
///
/// Everything here is a pure function of the value: summaries, roll-ups and history windows read the ledger only,
/// and a scope without a network ledger counts as empty.
struct DeviceTrafficLedger
{
    /// The time zone whose calendar days the ledger counts.
    std::string timeZoneIdentifier;
    /// When this recording began.
    Date startedAt;
    /// One network ledger per scope; a sound ledger holds exactly `all`, `wifi` and `ethernet`.
    std::map<DeviceTrafficScope, DeviceNetworkLedger> scopes;

    DeviceTrafficLedger() = default;
    /// An empty ledger: the three scopes, each with an empty network ledger whose recording begins at `now`.
    DeviceTrafficLedger(Date now, std::string_view timeZoneIdentifier);

    /// Throws `DeviceNetworkLedgerError::invalidFields` at the first failing rule: the time zone must be known,
    /// `startedAt` a storable instant, the scopes exactly the three, and every scope's ledger must pass its own
    /// check. Changes nothing.
    void validate() const;
    DeviceTrafficLedger validated() const;

    /// The calendar the ledger counts days in: Gregorian in `timeZoneIdentifier` (GMT when it names no zone), weeks
    /// starting on Monday, at least four days in the first week.
    DeviceCalendar calendar() const;

    /// The network ledger of a scope, or none when the ledger has none for it.
    const DeviceNetworkLedger *scopeLedger(DeviceTrafficScope scope) const;

    /// The traffic of the budget's period that holds `at`: totals of the whole days and wholly elapsed archived
    /// months inside it, coverage, gap flags and a day-by-day list of at most 400 days. Never fails.
    DeviceTrafficSummary summary(const DeviceTrafficBudget &budget, Date at) const;
    /// The same for a bare period kind and scope (no anchor, no custom window).
    DeviceTrafficSummary summary(DeviceBudgetPeriod period, DeviceTrafficScope scope, Date at) const;

    /// The scope's traffic in day, month or year buckets, newest first, measured at `at`. Day buckets ignore the
    /// month archive. Empty when the ledger has no network ledger for the scope.
    std::vector<DeviceTrafficRollup> history(DeviceTrafficScope scope, DeviceTrafficHistoryGranularity granularity,
                                             Date at) const;
    /// Year buckets when `yearly`, month buckets otherwise.
    std::vector<DeviceTrafficRollup> history(DeviceTrafficScope scope, bool yearly, Date at) const;
    /// Everything the scope still holds: every day bucket and every archived month's totals, added together.
    DeviceNetworkDay retainedTotal(DeviceTrafficScope scope) const;

    /// What the network history page draws for one scope and period: `within` narrows the period to a drill-down
    /// span (day, week, month or year), `includesMonthlyArchives` allows archived months to be counted, and `at` is
    /// the measuring instant. Never fails.
    NetworkTrafficHistoryWindow historyWindow(DeviceTrafficScope scope, const NetworkTrafficPeriod &period,
                                              std::optional<DeviceDateInterval> within, bool includesMonthlyArchives,
                                              Date at) const;

    /// The keys "timeZoneIdentifier", "startedAt" and "scopes", all required. "scopes" is an array alternating a
    /// scope's raw value and its network ledger; a later pair for the same scope replaces an earlier one. Does not
    /// run `validate()`.
    static DeviceTrafficLedger fromJson(const Json &json, const std::string &path);
    /// Writes the scopes in the order all, wifi, ethernet.
    Json toJson() const;

    /// The content of `device-traffic.json`: parses, reads and validates. Throws `DecodingError` for a document of
    /// the wrong shape and `DeviceNetworkLedgerError` for one that fails the check.
    static DeviceTrafficLedger decode(std::string_view bytes);
    /// The document's bytes (pretty, sorted keys).
    std::string encode() const;

    friend bool operator==(const DeviceTrafficLedger &, const DeviceTrafficLedger &) = default;
};

} // namespace ZazovoruVoda
