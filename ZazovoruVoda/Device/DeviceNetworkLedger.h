#pragma once

#include "ZazovoruVoda/Device/DeviceNetworkDay.h"
#include "ZazovoruVoda/Device/DeviceNetworkMonth.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

class DeviceCalendar;

/// The machine's recorded network traffic for one interface scope: one bucket per calendar day, older days folded
/// into archived months, and the running totals of the current recording. It is the whole of
/// `device-network.json` and, once per scope, part of `device-traffic.json`.
///
/// Day keys are "%04d-%02d-%02d" of a day's year, month and day; month keys their first seven characters. Both
/// sort as text in date order, which the accumulator and the archive rely on.
struct DeviceNetworkLedger
{
    /// The most live day buckets a ledger may hold.
    static constexpr std::size_t maximumDailyRecords = 400;
    /// The most archived months a ledger may hold.
    static constexpr std::size_t maximumArchivedMonths = 120;

    /// The live day buckets by day key.
    std::map<std::string, DeviceNetworkDay> days;
    /// Days already folded into months, by month key.
    std::map<std::string, DeviceNetworkMonth> archivedMonths;
    /// The latest day folded into the archive; absent while nothing has been folded. Only moves forward.
    std::optional<std::string> compactedThroughDay;
    /// Archived months beyond the limit have been dropped; never cleared.
    bool olderHistoryExpired = false;
    /// When the current recording began.
    Date recordingStartedAt;
    /// Bytes received since `recordingStartedAt`.
    std::uint64_t recordingReceived = 0;
    /// Bytes sent since `recordingStartedAt`.
    std::uint64_t recordingSent = 0;
    /// Seconds covered since `recordingStartedAt`.
    double recordingCoveredSeconds = 0;
    /// The interfaces chosen for counting, sorted ascending without duplicates; absent when no choice is stored.
    std::optional<std::vector<std::string>> selectedInterfaceIDs;

    DeviceNetworkLedger() = default;
    /// An empty ledger whose recording begins at `now`.
    explicit DeviceNetworkLedger(Date now) : recordingStartedAt(now) {}

    /// Throws `DeviceNetworkLedgerError::invalidFields` at the first failing rule: the recording's start date and
    /// covered time, the size limits, every day bucket (key form and real day in the machine's current time zone,
    /// coverage, excluded intervals, sample dates in range and in order), then `validateArchive()`. Changes nothing.
    void validate() const;
    DeviceNetworkLedger validated() const;
    /// The archive part of `validate()`: `compactedThroughDay` names a real day and every live day is later than
    /// it (or, without it, no month is archived), then every archived month is sound. Throws
    /// `DeviceNetworkLedgerError::invalidFields`; changes nothing.
    void validateArchive() const;

    /// The day key of an instant in a calendar; a part the calendar cannot give is written as 0.
    static std::string dayKey(Date moment, const DeviceCalendar &calendar);
    /// The strict reading of a day key: the start of the day it names, or none unless the text is exactly the
    /// canonical ten-character key of a real day between the years 1 and 9999 in the calendar.
    static std::optional<Date> date(std::string_view forDay, const DeviceCalendar &calendar);
    /// Whether `date(forDay, calendar)` gives a date.
    static bool isValidDayKey(std::string_view dayKey, const DeviceCalendar &calendar);

    /// The bucket of the day holding `at`, or the empty day when there is none.
    DeviceNetworkDay today(Date at, const DeviceCalendar &calendar) const;
    /// Starts a new recording at `at` with zero totals; days, archive and interface selection stay.
    void beginRecording(Date at);

    /// Folds the oldest day buckets beyond the newest 400 into their months, then, when more than 120 months remain,
    /// drops the oldest months and sets `olderHistoryExpired`. Does nothing while at most 400 buckets are held.
    void compact();
    /// Same as `compact()`.
    void compactIfNeeded() { compact(); }

    /// The ledger object: "days" is required, "archivedMonths", "compactedThroughDay", "olderHistoryExpired" and
    /// "selectedInterfaceIDs" are optional, the four recording keys are required. Does not run `validate()`.
    static DeviceNetworkLedger fromJson(const Json &json, const std::string &path);
    /// Leaves out `compactedThroughDay` and `selectedInterfaceIDs` when absent.
    Json toJson() const;

    /// The content of `device-network.json`: parses, reads and validates. Throws `DecodingError` for a document of
    /// the wrong shape and `DeviceNetworkLedgerError` for one that fails the check.
    static DeviceNetworkLedger decode(std::string_view bytes);
    /// The document's bytes (pretty, sorted keys).
    std::string encode() const;

    friend bool operator==(const DeviceNetworkLedger &, const DeviceNetworkLedger &) = default;
};

} // namespace ZazovoruVoda
