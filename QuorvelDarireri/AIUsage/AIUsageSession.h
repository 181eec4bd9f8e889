#pragma once

#include "QuorvelDarireri/ModelWork/ModelWork.h"

#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertConfiguration.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertStore.h"
#include "ZazovoruVoda/AIUsage/AITokenLedger.h"
#include "ZazovoruVoda/AIUsage/AITokenMonthSummary.h"
#include "ZazovoruVoda/AIUsage/AIUsageDialog.h"
#include "ZazovoruVoda/AIUsage/AIUsageSourceCoverage.h"
#include "ZazovoruVoda/AIUsage/ClaudeLoginRemedy.h"
#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionReading.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/WallClock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {
class AIUsageHistoryState;
class ClaudeSubscriptionProviding;
class SerialExecutor;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class AIUsageModel;

/// What the AI module's parts share, in one place instead of in each other's private state: the model's clock,
/// services and published refresh state (its message, whether a refresh or a quit runs), and the part of the token
/// records', the quotas', the dialogs' and the Claude connection's state that another part reads or writes.
/// `AIUsageModel` owns it and hands it to its parts, which hold it by reference; each part keeps the rest of its state
/// to itself and answers for it through its own interface. A change is announced through `announce`. GUI thread only.
struct AIUsageSession
{
    AIUsageSession(AIUsageModel &owner, const ZazovoruVoda::WallClock *clock, ExecutorMaker makeExecutor);

    /// Tells every observer of the model and of its parts.
    void announce() const;
    /// The clock the model was made with, else the system's.
    ZazovoruVoda::Date now() const { return ZazovoruVoda::nowOn(clock); }

    AIUsageModel &owner;
    const ZazovoruVoda::WallClock *clock = nullptr;
    /// Makes the executor a connection preview reads on.
    ExecutorMaker makeExecutor;

    // ----- the model's: its services and the refresh -----
    /// The Claude subscription reader; the caller's.
    ZazovoruVoda::ClaudeSubscriptionProviding *claudeSubscription = nullptr;
    /// The token ledger and the quota history across launches, owned by the model; none until it is set up. Touched
    /// only by the jobs of `executor`.
    ZazovoruVoda::AIUsageHistoryState *historyState = nullptr;
    /// Where the model's scans and merges run, one job at a time.
    ZazovoruVoda::SerialExecutor *executor = nullptr;
    std::optional<std::string> errorMessage;
    bool isRefreshing = false;
    std::optional<ZazovoruVoda::Date> lastRefreshed;
    bool preparingForQuit = false;

    // ----- the token records': what each refresh publishes -----
    ZazovoruVoda::AITokenLedger tokenLedger{ZazovoruVoda::Date{}};
    std::map<ZazovoruVoda::AIProvider, ZazovoruVoda::AIUsageSourceCoverage> coverage;
    bool tokenHistoryCapacityLimited = false;
    std::optional<std::string> tokenHistoryMessage;
    std::vector<ZazovoruVoda::AITokenMonthSummary> monthlyTokenHistory;

    // ----- the quotas': the summaries, the readings and the alert rule -----
    std::vector<ZazovoruVoda::AIProviderSummary> providerSummaries;
    std::vector<ZazovoruVoda::AIQuotaSnapshot> quotaHistory;
    std::optional<ZazovoruVoda::AIQuotaSnapshot> lastClaudeSubscriptionSnapshot;
    ZazovoruVoda::AIQuotaAlertConfiguration alertConfiguration;
    ZazovoruVoda::AIQuotaAlertStore alertStore;
    std::optional<ZazovoruVoda::ClaudeSubscriptionReading> claudeSubscriptionReading;
    std::optional<ZazovoruVoda::ClaudeLoginRemedy> claudeLoginRemedy;
    /// The last scan found Claude's quota file there but unreadable: the card keeps that error instead of what the
    /// subscription reader says of a missing or signed-out client.
    bool claudeQuotaFileUnreadable = false;

    // ----- the dialogs': the open one and the discard question -----
    std::optional<ZazovoruVoda::AIUsageDialog> dialog;
    bool confirmDiscardDialog = false;

    // ----- the Claude connection's: the membership fetch in flight -----
    /// Counts the fetches: an answer of an earlier one is dropped.
    std::int64_t claudeSubscriptionGeneration = 0;
    bool isRefreshingClaudeSubscription = false;
    std::optional<std::string> claudeQuotaSyncMessage;
};

} // namespace QuorvelDarireri
