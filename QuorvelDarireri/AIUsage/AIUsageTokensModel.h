#pragma once

#include "QuorvelDarireri/AIUsage/AIUsageSession.h"

#include "ZazovoruVoda/AIUsage/AITokenLedger.h"
#include "ZazovoruVoda/AIUsage/AITokenMonthSummary.h"
#include "ZazovoruVoda/AIUsage/AIUsagePeriod.h"
#include "ZazovoruVoda/AIUsage/AIUsageSourceCoverage.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QObject>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class AIUsageModel;

/// The AI module's token records: the ledger of `token-ledger.json` with its archived months, what each source's
/// last scan covered, and the records of a period. Part of an `AIUsageModel`, on the GUI thread; each refresh of
/// the model publishes the merged ledger here.
class AIUsageTokensModel final : public QObject
{
    Q_OBJECT

public:
    AIUsageTokensModel(AIUsageModel &owner, AIUsageSession &session);

    /// The token records of the ledger.
    const std::vector<ZazovoruVoda::AITokenRecord> &records() const { return m_session.tokenLedger.records(); }
    /// What the last scan of each source covered.
    const std::map<ZazovoruVoda::AIProvider, ZazovoruVoda::AIUsageSourceCoverage> &coverage() const
    {
        return m_session.coverage;
    }
    /// The ledger's `capacityLimited` flag.
    bool tokenHistoryCapacityLimited() const { return m_session.tokenHistoryCapacityLimited; }
    /// A notice about the token history.
    const std::optional<std::string> &tokenHistoryMessage() const { return m_session.tokenHistoryMessage; }
    /// The archived month totals.
    const std::vector<ZazovoruVoda::AITokenMonthSummary> &monthlyTokenHistory() const
    {
        return m_session.monthlyTokenHistory;
    }

    /// The records of `provider` (none: all) from the start of the period's first day to `reference`, both ends
    /// included, of enabled sources unless `includesDisabled`.
    std::vector<ZazovoruVoda::AITokenRecord> periodRecords(std::optional<ZazovoruVoda::AIProvider> provider,
                                                           ZazovoruVoda::AIUsagePeriod period,
                                                           ZazovoruVoda::Date reference, bool includesDisabled) const;
    /// The tokens of every enabled source today, saturating.
    std::int64_t todayTokenTotal() const;
    /// The tokens (input, output, cache read and cache write) of the provider's records in the period up to
    /// `reference`, its source switched on, saturating.
    std::int64_t periodTokenTotal(ZazovoruVoda::AIProvider provider, ZazovoruVoda::AIUsagePeriod period,
                                  ZazovoruVoda::Date reference) const;

    /// What the ledger keeps of one provider: how many records and the times of the earliest and the latest.
    struct RetainedRecords
    {
        std::int64_t count = 0;
        std::optional<ZazovoruVoda::Date> earliest;
        std::optional<ZazovoruVoda::Date> latest;
    };
    RetainedRecords retainedRecords(ZazovoruVoda::AIProvider provider) const;

Q_SIGNALS:
    /// A published value of the AI model changed.
    void changed();

private:
    AIUsageModel &m_owner;
    AIUsageSession &m_session;
};

} // namespace QuorvelDarireri
