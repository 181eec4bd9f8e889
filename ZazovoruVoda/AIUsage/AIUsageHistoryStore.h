#pragma once

#include "ZazovoruVoda/AIUsage/AIUsageHistoryState.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace ZazovoruVoda {

/// Owns the token ledger and the quota history across launches. Every merge and every write of both histories
/// runs one at a time on the store's own serial executor; callers get a task to wait on. Cancelling a task before
/// its update commits leaves the histories as they were.
class AIUsageHistoryStore
{
public:
    /// Runs on a thread of its own, or on `executor` when one is given (tests pass a manually stepped one).
    AIUsageHistoryStore(AITokenLedgerStore tokens, std::filesystem::path quotaURL, AITokenLedger ledger,
                        std::vector<AIQuotaSnapshot> quotaHistory, bool canWriteTokens, bool canWriteQuota,
                        std::unique_ptr<SerialExecutor> executor = nullptr);
    /// Waits for the queued operations; those not finished run cancelled.
    ~AIUsageHistoryStore();
    AIUsageHistoryStore(const AIUsageHistoryStore &) = delete;
    AIUsageHistoryStore &operator=(const AIUsageHistoryStore &) = delete;

    /// One scan's records and readings; the task never fails, failures are texts in the update.
    SerialTask<AIUsageHistoryUpdate> update(std::vector<AITokenRecord> records, std::vector<AIQuotaSnapshot> snapshots,
                                            Date now, bool capacityLimited);
    /// The same merge without the writes, so that its caller can show the result before the files reach the disk;
    /// `savePending` then writes what changed and answers the failure texts the update would have held.
    SerialTask<AIUsageHistoryUpdate> updateSavingLater(std::vector<AITokenRecord> records,
                                                       std::vector<AIQuotaSnapshot> snapshots, Date now,
                                                       bool capacityLimited);
    /// The same with the records in shared parts (see `AIUsageHistoryState::updateFromParts`).
    SerialTask<AIUsageHistoryUpdate> updateFromPartsSavingLater(AITokenRecordParts records,
                                                                std::vector<AIQuotaSnapshot> snapshots, Date now,
                                                                bool capacityLimited);
    SerialTask<std::pair<std::optional<std::string>, std::optional<std::string>>> savePending();
    /// Writes whatever is unsaved; the task rethrows the first failure.
    SerialTask<void> flush();

    /// Runs `body(const AIUsageHistoryState &)` on the store's executor, for reading its state.
    template <class F> auto read(F body) -> SerialTask<std::invoke_result_t<F &, const AIUsageHistoryState &>>
    {
        return m_executor->submit(
            [this, body = std::move(body)](const CancellationToken &) mutable { return body(*m_state); });
    }

    SerialExecutor &executor() { return *m_executor; }

    static std::string quotaSnapshotKey(const AIQuotaSnapshot &snapshot)
    {
        return AIUsageHistoryState::quotaSnapshotKey(snapshot);
    }
    static bool precedes(const AIQuotaSnapshot &a, const AIQuotaSnapshot &b)
    {
        return AIUsageHistoryState::precedes(a, b);
    }

private:
    std::unique_ptr<AIUsageHistoryState> m_state;
    std::unique_ptr<SerialExecutor> m_executor;
};

} // namespace ZazovoruVoda
