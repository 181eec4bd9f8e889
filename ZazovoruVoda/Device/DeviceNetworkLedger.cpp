#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"

#include "ZazovoruVoda/Device/DeviceNetworkLedgerError.h"
#include "ZazovoruVoda/Device/DeviceNetworkLedgerRules.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <cstdio>

namespace ZazovoruVoda {
namespace {

bool hasDayKeyPattern(std::string_view key)
{
    if (key.size() != 10)
        return false;
    for (std::size_t index = 0; index < key.size(); ++index) {
        const char c = key[index];
        const bool separator = index == 4 || index == 7;
        if (separator ? c != '-' : (c < '0' || c > '9'))
            return false;
    }
    return true;
}

} // namespace

void DeviceNetworkLedger::validate() const
{
    const auto fail = [] { throw DeviceNetworkLedgerError::invalidFields(); };
    if (!recordingStartedAt.isWithinStorableRange())
        fail();
    if (!DeviceNetworkLedgerRules::isSoundCoverage(recordingCoveredSeconds))
        fail();
    if (days.size() > maximumDailyRecords)
        fail();
    if (archivedMonths.size() > maximumArchivedMonths)
        fail();
    const DeviceCalendar calendar = DeviceCalendar::current();
    for (const auto &[key, day] : days) {
        if (DeviceNetworkLedgerRules::characterLength(key) != 10 || !hasDayKeyPattern(key))
            fail();
        if (!DeviceNetworkLedgerRules::hasSoundCounts(day) || !DeviceNetworkLedgerRules::hasSoundSampleDates(day))
            fail();
        if (!date(key, calendar))
            fail();
    }
    validateArchive();
}

DeviceNetworkLedger DeviceNetworkLedger::validated() const
{
    validate();
    return *this;
}

std::string DeviceNetworkLedger::dayKey(Date moment, const DeviceCalendar &calendar)
{
    const auto parts = calendar.yearMonthDay(moment).value_or(DeviceYearMonthDay{});
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(parts.year),
                  static_cast<long long>(parts.month), static_cast<long long>(parts.day));
    return text;
}

DeviceNetworkDay DeviceNetworkLedger::today(Date at, const DeviceCalendar &calendar) const
{
    const auto found = days.find(dayKey(at, calendar));
    return found == days.end() ? DeviceNetworkDay{} : found->second;
}

void DeviceNetworkLedger::beginRecording(Date at)
{
    recordingStartedAt = at;
    recordingReceived = 0;
    recordingSent = 0;
    recordingCoveredSeconds = 0;
}

DeviceNetworkLedger DeviceNetworkLedger::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    DeviceNetworkLedger ledger;
    ledger.days = reader.required<std::map<std::string, DeviceNetworkDay>>("days");
    ledger.archivedMonths = reader.valueOr("archivedMonths", std::map<std::string, DeviceNetworkMonth>{});
    ledger.compactedThroughDay = reader.optional<std::string>("compactedThroughDay");
    ledger.olderHistoryExpired = reader.valueOr("olderHistoryExpired", false);
    ledger.recordingStartedAt = reader.required<Date>("recordingStartedAt");
    ledger.recordingReceived = reader.required<std::uint64_t>("recordingReceived");
    ledger.recordingSent = reader.required<std::uint64_t>("recordingSent");
    ledger.recordingCoveredSeconds = reader.required<double>("recordingCoveredSeconds");
    ledger.selectedInterfaceIDs = reader.optional<std::vector<std::string>>("selectedInterfaceIDs");
    return ledger;
}

Json DeviceNetworkLedger::toJson() const
{
    Json json{
        {"days", encodeJson(days)},
        {"archivedMonths", encodeJson(archivedMonths)},
        {"olderHistoryExpired", olderHistoryExpired},
        {"recordingStartedAt", encodeJson(recordingStartedAt)},
        {"recordingReceived", recordingReceived},
        {"recordingSent", recordingSent},
        {"recordingCoveredSeconds", recordingCoveredSeconds},
    };
    setIfPresent(json, "compactedThroughDay", compactedThroughDay);
    setIfPresent(json, "selectedInterfaceIDs", selectedInterfaceIDs);
    return json;
}

DeviceNetworkLedger DeviceNetworkLedger::decode(std::string_view bytes)
{
    return fromJson(JsonDocument::parse(bytes), {}).validated();
}

std::string DeviceNetworkLedger::encode() const
{
    return JsonDocument::encode(toJson());
}

} // namespace ZazovoruVoda
