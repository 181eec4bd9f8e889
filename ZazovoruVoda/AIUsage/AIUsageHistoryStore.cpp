#include "ZazovoruVoda/AIUsage/AIUsageHistoryStore.h"

namespace ZazovoruVoda {

AIUsageHistoryStore::AIUsageHistoryStore(AITokenLedgerStore tokens, std::filesystem::path quotaURL,
                                         AITokenLedger ledger, std::vector<AIQuotaSnapshot> quotaHistory,
                                         bool canWriteTokens, bool canWriteQuota,
                                         std::unique_ptr<SerialExecutor> executor)
    : m_state(std::make_unique<AIUsageHistoryState>(std::move(tokens), std::move(quotaURL), std::move(ledger),
                                                    std::move(quotaHistory), canWriteTokens, canWriteQuota)),
      m_executor(executor ? std::move(executor) : std::make_unique<SerialExecutor>())
{
}

AIUsageHistoryStore::~AIUsageHistoryStore()
{
    // The executor goes first: its queued jobs still reach the state.
    m_executor.reset();
}

SerialTask<AIUsageHistoryUpdate> AIUsageHistoryStore::update(std::vector<AITokenRecord> records,
                                                             std::vector<AIQuotaSnapshot> snapshots, Date now,
                                                             bool capacityLimited)
{
    return m_executor->submit([this, records = std::move(records), snapshots = std::move(snapshots), now,
                               capacityLimited](const CancellationToken &token) mutable {
        return m_state->update(std::move(records), snapshots, now, capacityLimited,
                               [&token] { return token.isCancelled(); });
    });
}

SerialTask<AIUsageHistoryUpdate> AIUsageHistoryStore::updateSavingLater(std::vector<AITokenRecord> records,
                                                                        std::vector<AIQuotaSnapshot> snapshots,
                                                                        Date now, bool capacityLimited)
{
    return m_executor->submit([this, records = std::move(records), snapshots = std::move(snapshots), now,
                               capacityLimited](const CancellationToken &token) mutable {
        return m_state->update(
            std::move(records), snapshots, now, capacityLimited, [&token] { return token.isCancelled(); }, false);
    });
}

SerialTask<AIUsageHistoryUpdate> AIUsageHistoryStore::updateFromPartsSavingLater(AITokenRecordParts records,
                                                                                 std::vector<AIQuotaSnapshot> snapshots,
                                                                                 Date now, bool capacityLimited)
{
    return m_executor->submit([this, records = std::move(records), snapshots = std::move(snapshots), now,
                               capacityLimited](const CancellationToken &token) {
        return m_state->updateFromParts(
            records, snapshots, now, capacityLimited, [&token] { return token.isCancelled(); }, false);
    });
}

SerialTask<std::pair<std::optional<std::string>, std::optional<std::string>>> AIUsageHistoryStore::savePending()
{
    return m_executor->submit([this](const CancellationToken &) { return m_state->savePending(); });
}

SerialTask<void> AIUsageHistoryStore::flush()
{
    return m_executor->submit([this](const CancellationToken &) { m_state->flush(); });
}

} // namespace ZazovoruVoda
