#pragma once

#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// One quota window of a Mini AI card.
struct WorkbenchMiniQuotaData
{
    QString label;
    QString value;
    std::optional<double> fraction;
    QString reset;

    friend bool operator==(const WorkbenchMiniQuotaData &, const WorkbenchMiniQuotaData &) = default;
};

/// What one AI quota card shows: the windows of the last reading, a one-word state, the texts of an empty card and
/// the help text saying where the numbers come from and why they may not be current. A reading of another
/// provider is ignored, a stale or retained one stays visible and says so, a window the source does not give is
/// named rather than drawn empty, and 0 % stays distinct from a missing value.
struct WorkbenchMiniAIData
{
    ZazovoruVoda::AIProvider provider = ZazovoruVoda::AIProvider::codex;
    QString title;
    QString stateText;
    QString detail;
    bool isStale = false;
    std::vector<WorkbenchMiniQuotaData> windows;
    std::optional<QString> availabilityNote;
    QString emptyMessage;
    std::optional<QString> emptyHint;

    /// `calendar` is the display calendar; `enabled` whether automatic reading of the provider's source is on.
    static WorkbenchMiniAIData make(const std::optional<ZazovoruVoda::AIProviderSummary> &summary,
                                    ZazovoruVoda::AIProvider provider, ZazovoruVoda::Date now,
                                    const ZazovoruVoda::Calendar &calendar, bool enabled);
    /// One card per provider, Codex first, each given the first summary of its provider (or none).
    static std::vector<WorkbenchMiniAIData> makeAll(const std::vector<ZazovoruVoda::AIProviderSummary> &summaries,
                                                    const std::function<bool(ZazovoruVoda::AIProvider)> &enabled,
                                                    ZazovoruVoda::Date now, const ZazovoruVoda::Calendar &calendar);

    friend bool operator==(const WorkbenchMiniAIData &, const WorkbenchMiniAIData &) = default;
};

} // namespace QuorvelDarireri
