#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/AIUsage/AITokenLedger.h"
#include "ZazovoruVoda/AIUsage/AITokenMonthSummary.h"

#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// What the usage history store hands back after a scan: its state, the monthly totals including the detail still
/// held in the ledger, and the failure texts of either side, ready for display.
struct AIUsageHistoryUpdate
{
    AITokenLedger ledger;
    std::vector<AIQuotaSnapshot> quotaHistory;
    std::vector<AITokenMonthSummary> monthlySummaries;
    std::optional<std::string> tokenError;
    std::optional<std::string> quotaError;

    friend bool operator==(const AIUsageHistoryUpdate &, const AIUsageHistoryUpdate &) = default;
};

} // namespace ZazovoruVoda
