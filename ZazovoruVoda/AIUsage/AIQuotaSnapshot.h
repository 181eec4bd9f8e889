#pragma once

#include "ZazovoruVoda/AIUsage/AIAccountPlan.h"
#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIQuotaSource.h"
#include "ZazovoruVoda/AIUsage/AIQuotaWindow.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// One quota reading of one provider at one moment, with up to two windows. The slots are positions, not
/// durations: code that needs a window of a given length looks it up through `windows()`.
struct AIQuotaSnapshot
{
    /// A reading may be stamped up to five minutes after the current time (clocks of different processes drift).
    static constexpr double kFutureToleranceSeconds = 300;
    /// A reading older than fifteen minutes is stale.
    static constexpr double kStaleAfterSeconds = 900;

    AIProvider provider = AIProvider::codex;
    /// When the source took the reading, not when the application read it.
    Date observedAt;
    AIQuotaSource source = AIQuotaSource::localSession;
    std::optional<AIQuotaWindow> shortWindow;
    std::optional<AIQuotaWindow> weeklyWindow;
    std::optional<AIAccountPlan> accountPlan;

    /// Throws `AIUsageError` with the first failing rule: observation time, a window present, then each window
    /// (short slot first) for range, zone name and a reset time not before the observation. Changes nothing.
    void validate(Date now) const;

    /// The present windows ordered by duration, shortest first; equal durations keep the short slot first.
    std::vector<AIQuotaWindow> windows() const;
    /// Older than fifteen minutes at `now`, or a window's reset time has come.
    bool isStale(Date now) const;
    /// "provider:observedAt since 1970:source:short %:weekly %:plan", -1.0 for an empty slot and an empty plan
    /// part without a plan. Readings differing only in durations or reset times share it.
    std::string id() const;
    /// Empty without windows; otherwise two entries: a short window (absent when only a weekly window exists) and
    /// the 10080-minute window, or with no weekly window the two shortest windows.
    std::vector<std::optional<AIQuotaWindow>> shortAndWeeklyWindows() const;

    static AIQuotaSnapshot fromJson(const Json &json, const std::string &path,
                                    AIDocumentDateForm dateForm = AIDocumentDateForm::secondsSinceReferenceDate);
    /// The coded form: the keys in declaration order (the windows' too), absent optional members left out.
    OrderedJson toOrderedJson(AIDocumentDateForm dateForm = AIDocumentDateForm::secondsSinceReferenceDate) const;
    /// The same with sorted keys, for the documents written with sorted keys (the import file).
    Json toJson(AIDocumentDateForm dateForm = AIDocumentDateForm::secondsSinceReferenceDate) const
    {
        return Json(toOrderedJson(dateForm));
    }

    friend bool operator==(const AIQuotaSnapshot &, const AIQuotaSnapshot &) = default;
};

} // namespace ZazovoruVoda
