#pragma once

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/UsageConsumptionLevel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// One rolling quota window of an AI assistant: how much of it is used and when it resets. Windows built with
/// `make` are checked; decoded windows are not, their snapshot is checked where it enters from outside.
struct AIQuotaWindow
{
    static constexpr std::int64_t kWeeklyDurationMinutes = 10080;
    static constexpr std::int64_t kFiveHourDurationMinutes = 300;
    /// One year of minutes, the longest window accepted.
    static constexpr std::int64_t kMaximumDurationMinutes = 525600;

    /// 0 (nothing used) to 100 (exhausted).
    double usedPercent = 0;
    std::int64_t durationMinutes = 0;
    std::optional<Date> resetsAt;
    /// Time-zone database name of the zone the source stated the reset time in, kept exactly as given.
    std::optional<std::string> resetTimeZoneIdentifier;

    /// A checked window; throws `AIUsageError` when the percentage or duration is out of range or the zone name is
    /// not acceptable.
    static AIQuotaWindow make(double usedPercent, std::int64_t durationMinutes, std::optional<Date> resetsAt = {},
                              std::optional<std::string> resetTimeZoneIdentifier = {});

    /// Throws `AIUsageError` with the first failing rule: range, then zone name.
    void validate() const;
    /// True for "UTC", "GMT" and the zone identifiers the time-zone database lists and can build, at most 128
    /// characters long.
    static bool isAcceptableTimeZoneIdentifier(std::string_view identifier);

    /// "每周额度", "5 小时窗口" or "90 分钟窗口".
    std::string durationText() const;
    /// 100 minus the used percentage; 0 when that is negative or not a number.
    double remainingPercent() const;
    /// Normal, warning from 70 % or critical from 90 %; a percentage that is not finite or negative is normal.
    UsageConsumptionLevel consumptionGrade() const;

    static AIQuotaWindow fromJson(const Json &json, const std::string &path,
                                  AIDocumentDateForm dateForm = AIDocumentDateForm::secondsSinceReferenceDate);
    /// The coded form: the keys in declaration order, absent optional members left out.
    OrderedJson toOrderedJson(AIDocumentDateForm dateForm = AIDocumentDateForm::secondsSinceReferenceDate) const;
    /// The same with sorted keys, for the documents written with sorted keys (the import file, the alerts).
    Json toJson(AIDocumentDateForm dateForm = AIDocumentDateForm::secondsSinceReferenceDate) const
    {
        return Json(toOrderedJson(dateForm));
    }

    friend bool operator==(const AIQuotaWindow &, const AIQuotaWindow &) = default;
};

} // namespace ZazovoruVoda
