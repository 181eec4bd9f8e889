// The month archive of a network ledger: the strict day-key reading, the roll-up of old days into months and the
// archive's own check.

#include "ZazovoruVoda/Device/DeviceBudgetDate.h"
#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"
#include "ZazovoruVoda/Device/DeviceNetworkLedgerError.h"
#include "ZazovoruVoda/Device/DeviceNetworkLedgerRules.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <array>
#include <charconv>
#include <vector>

namespace ZazovoruVoda {
namespace {

/// A part of a day key read as a decimal integer: an optional "+" and ASCII digits that fit in 64 bits.
std::optional<std::int64_t> decimalInteger(std::string_view part)
{
    if (!part.empty() && part.front() == '+')
        part.remove_prefix(1);
    if (part.empty())
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size() || part.front() == '-')
        return std::nullopt;
    return value;
}

/// Splits at "-" dropping empty parts, keeps the parts that read as integers, and wants exactly three of them.
std::optional<std::array<std::int64_t, 3>> dayKeyParts(std::string_view key)
{
    std::vector<std::int64_t> numbers;
    std::size_t begin = 0;
    while (begin <= key.size()) {
        const std::size_t end = std::min(key.find('-', begin), key.size());
        if (end > begin)
            if (const auto number = decimalInteger(key.substr(begin, end - begin)))
                numbers.push_back(*number);
        begin = end + 1;
    }
    if (numbers.size() != 3)
        return std::nullopt;
    return std::array<std::int64_t, 3>{numbers[0], numbers[1], numbers[2]};
}

} // namespace

std::optional<Date> DeviceNetworkLedger::date(std::string_view forDay, const DeviceCalendar &calendar)
{
    if (DeviceNetworkLedgerRules::characterLength(forDay) != 10)
        return std::nullopt;
    const auto parts = dayKeyParts(forDay);
    if (!parts)
        return std::nullopt;
    const auto start = DeviceBudgetDate((*parts)[0], (*parts)[1], (*parts)[2]).date(calendar);
    if (!start || dayKey(*start, calendar) != forDay)
        return std::nullopt;
    return start;
}

bool DeviceNetworkLedger::isValidDayKey(std::string_view dayKey, const DeviceCalendar &calendar)
{
    return date(dayKey, calendar).has_value();
}

void DeviceNetworkLedger::validateArchive() const
{
    const auto fail = [] { throw DeviceNetworkLedgerError::invalidFields(); };
    const DeviceCalendar calendar = DeviceCalendar::current();
    if (compactedThroughDay) {
        if (!isValidDayKey(*compactedThroughDay, calendar))
            fail();
        // Keys sort as text in date order, so the earliest live day is the first one.
        if (!days.empty() && !(days.begin()->first > *compactedThroughDay))
            fail();
    } else if (!archivedMonths.empty()) {
        fail();
    }
    for (const auto &[monthKey, month] : archivedMonths) {
        if (DeviceNetworkLedgerRules::characterLength(monthKey) != 7)
            fail();
        if (!isValidDayKey(month.firstDay, calendar) || !isValidDayKey(month.lastDay, calendar))
            fail();
        if (month.firstDay > month.lastDay)
            fail();
        const std::string prefix = monthKey + "-";
        if (!month.firstDay.starts_with(prefix) || !month.lastDay.starts_with(prefix))
            fail();
        if (month.lastDay > *compactedThroughDay)
            fail();
        if (month.recordedDays < 0 || month.recordedDays > 31)
            fail();
        if (!DeviceNetworkLedgerRules::hasSoundCounts(month.totals) ||
            !DeviceNetworkLedgerRules::hasSoundSampleDates(month.totals))
            fail();
    }
}

void DeviceNetworkLedger::compact()
{
    if (days.size() <= maximumDailyRecords)
        return;
    std::size_t surplus = days.size() - maximumDailyRecords;
    while (surplus-- > 0) {
        auto oldest = days.begin();
        const std::string key = oldest->first;
        const DeviceNetworkDay day = oldest->second;
        days.erase(oldest);

        const bool recorded = day.coveredSeconds > 0;
        const std::string monthKey = DeviceNetworkLedgerRules::prefix(key, 7);
        const auto existing = archivedMonths.find(monthKey);
        if (existing == archivedMonths.end()) {
            archivedMonths.emplace(monthKey, DeviceNetworkMonth{day, key, key, recorded ? 1 : 0});
        } else {
            DeviceNetworkMonth &month = existing->second;
            month.totals.add(day);
            month.firstDay = std::min(month.firstDay, key);
            month.lastDay = std::max(month.lastDay, key);
            // A damaged count cannot wrap; a sound archive never holds more than 31.
            if (recorded && month.recordedDays < std::numeric_limits<std::int64_t>::max())
                ++month.recordedDays;
        }
        compactedThroughDay = std::max(compactedThroughDay.value_or(key), key);
    }
    if (archivedMonths.size() > maximumArchivedMonths) {
        std::size_t expired = archivedMonths.size() - maximumArchivedMonths;
        while (expired-- > 0)
            archivedMonths.erase(archivedMonths.begin());
        olderHistoryExpired = true;
    }
}

} // namespace ZazovoruVoda
