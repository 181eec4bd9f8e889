#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

struct AIQuotaWindow;
struct ProviderUsageSnapshot;

/// When a quota or a plan resets, as the provider reported it: an exact moment (perhaps with the zone the provider
/// states it in), only a calendar date, or nothing. The three forms stay apart; a date-only reset is never turned
/// into a moment or moved into another zone. Describes the reset for every usage card, AI or service.
///
/// Nothing here throws: a moment outside 1970-01-01 to 9999-12-31 23:59:59 UTC or not finite counts as absent, a
/// date text that is not a real "YYYY-MM-DD" day from 2000 on is ignored, and a zone identifier that is too long
/// or unknown counts as no source zone.
struct UsageResetTime
{
    enum class State {
        unavailable,
        dateOnly,
        relative,
        /// Kept for completeness; no operation here produces it.
        absolute,
        imminent,
        waiting,
    };

    struct Details
    {
        State state = State::unavailable;
        std::string summary;
        std::string workbenchValue;
        std::optional<std::string> workbenchZone;
        std::string sourceLabel;
        std::string sourceValue;
        std::optional<std::string> sourceZone;
        std::string explanation;

        friend bool operator==(const Details &, const Details &) = default;
    };

    std::optional<Date> resetsAt;
    /// "YYYY-MM-DD" as the provider gave it, for a reset known only by its day.
    std::optional<std::string> dateText;
    /// Time-zone identifier of the zone the provider states its reset in.
    std::optional<std::string> sourceTimeZoneIdentifier;

    static UsageResetTime fromWindow(const AIQuotaWindow &window);
    static UsageResetTime fromSnapshot(const ProviderUsageSnapshot &snapshot);

    /// The identifier itself when it names a zone the workbench can show: at most 128 characters and "UTC", "GMT"
    /// or one of the time-zone database's listed identifiers. Custom offsets such as "GMT+08:00" are not accepted.
    static std::optional<std::string> timeZone(const std::optional<std::string> &identifier);

    State state(Date now) const;
    /// The short countdown of a card: "1小时30分钟后重置", "2天3小时后重置", "即将重置", "5月3日重置 · 具体时间未提供",
    /// ...
    std::string summary(Date now) const;
    /// The rows of the reset details panel; `timeZone` is the identifier of the zone the workbench shows times in.
    Details details(Date now, const std::string &timeZone) const;
    /// The details as lines (summary, workbench time and zone, source row and zone), without the explanation.
    std::string detailText(Date now, const std::string &timeZone) const;

    /// "2026年5月3日 08:05" (or "5月3日 08:05" without the year): Gregorian, 24-hour clock, in the given zone.
    /// Named apart from the `dateText` field, which a member function cannot share a name with.
    static std::string formatDateText(Date date, const std::string &timeZone, bool includesYear);
    /// "America/New_York · UTC−05:00": the identifier and the zone's offset at the instant, daylight saving counted.
    /// Negative offsets use the minus sign U+2212.
    static std::string zoneText(const std::string &timeZone, Date at);

    friend bool operator==(const UsageResetTime &, const UsageResetTime &) = default;
};

} // namespace ZazovoruVoda
