#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/AIUsage/AITokenLedger.h"
#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/AIUsage/AITokenRecordParts.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryUpdate.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// The state of the usage history store and its operations. Not safe to share: `AIUsageHistoryStore` owns one and
/// runs every call on its serial executor; tests drive it directly.
class AIUsageHistoryState
{
public:
    /// Most quota readings kept after an update.
    static constexpr std::size_t kMaximumQuotaReadings = 8000;
    static constexpr double kRetentionSeconds = 2678400;
    static constexpr double kFutureToleranceSeconds = 300;

    /// Nothing counts as unsaved at the start: the saved copies are the given values.
    AIUsageHistoryState(AITokenLedgerStore tokens, std::filesystem::path quotaURL, AITokenLedger ledger,
                        std::vector<AIQuotaSnapshot> quotaHistory, bool canWriteTokens, bool canWriteQuota);

    /// Merges one scan's records and readings, applies retention and caps, writes whichever file changed. Never
    /// throws: failures come back as texts. `isCancelled` is asked before the merge and before the commit; a
    /// cancelled update changes nothing.
    AIUsageHistoryUpdate update(std::vector<AITokenRecord> records, const std::vector<AIQuotaSnapshot> &snapshots,
                                Date now, bool capacityLimited, const std::function<bool()> &isCancelled = {},
                                bool saves = true);
    /// The same with the records in shared parts, joined in order. The parts of the last update again, when it
    /// succeeded, are known without a look at a single record.
    AIUsageHistoryUpdate updateFromParts(const AITokenRecordParts &records,
                                         const std::vector<AIQuotaSnapshot> &snapshots, Date now, bool capacityLimited,
                                         const std::function<bool()> &isCancelled = {}, bool saves = true);
    /// The writes an update made with `saves` false left for later, as that update would have made them: the
    /// token and the quota failure texts, none when written or nothing had changed.
    std::pair<std::optional<std::string>, std::optional<std::string>> savePending();
    /// Writes whatever is still unsaved; throws the first failure (the quota side is not tried after a token one).
    void flush();
    /// The current state as an update, with monthly totals including the detail records up to `at`.
    AIUsageHistoryUpdate makeUpdate(Date at, std::optional<std::string> tokenError,
                                    std::optional<std::string> quotaError) const;

    /// "snapshot id:window key|window key", short window first; only present windows contribute.
    static std::string quotaSnapshotKey(const AIQuotaSnapshot &snapshot);
    /// Observation time ascending; equal times by key as text.
    static bool precedes(const AIQuotaSnapshot &a, const AIQuotaSnapshot &b);
    /// The bytes of "quota-history.json": a compact JSON array in history order.
    static std::string encodeQuotaHistory(const std::vector<AIQuotaSnapshot> &history);
    /// Reads "quota-history.json" back: a JSON array of readings. Throws the decoder's error; readings are not
    /// validated (the next update filters them by time).
    static std::vector<AIQuotaSnapshot> decodeQuotaHistory(std::string_view bytes);

    const AITokenLedgerStore &tokens() const { return m_tokens; }
    const std::filesystem::path &quotaURL() const { return m_quotaURL; }
    bool canWriteTokens() const { return m_canWriteTokens; }
    bool canWriteQuota() const { return m_canWriteQuota; }
    const AITokenLedger &ledger() const { return m_ledger; }
    const std::vector<AIQuotaSnapshot> &quotaHistory() const { return m_quotaHistory; }
    const AITokenLedger &savedLedger() const { return m_savedLedger; }
    const std::vector<AIQuotaSnapshot> &savedQuota() const { return m_savedQuota; }

private:
    /// Both updates: `given` none stands for the last merged records; `parts`, when given, are what they came as.
    AIUsageHistoryUpdate merge(std::optional<std::vector<AITokenRecord>> given, const AITokenRecordParts *parts,
                               const std::vector<AIQuotaSnapshot> &snapshots, Date now, bool capacityLimited,
                               const std::function<bool()> &isCancelled, bool saves);
    bool ledgerNeedsSaving() const;
    /// The save step of an update; `tokens` false leaves the ledger (its merge failed).
    std::pair<std::optional<std::string>, std::optional<std::string>> savePending(bool tokens);
    /// Writes the quota history; a path that is no longer a plain file is refused.
    void writeQuotaHistory(bool unreadableCountsAsChanged) const;

    const AITokenLedgerStore m_tokens;
    const std::filesystem::path m_quotaURL;
    const bool m_canWriteTokens;
    const bool m_canWriteQuota;
    AITokenLedger m_ledger;
    std::vector<AIQuotaSnapshot> m_quotaHistory;
    AITokenLedger m_savedLedger;
    std::vector<AIQuotaSnapshot> m_savedQuota;

    // A refresh over unchanged logs brings the records the last merge took; they were checked then.
    std::vector<AITokenRecord> m_lastMerged;
    /// The readings the held quota history was last rebuilt with, whether every one of them was taken (none lay
    /// too far ahead), and the start of the window then.
    struct LastReadings
    {
        std::vector<AIQuotaSnapshot> readings;
        bool allTaken = false;
        Date oldestKept;
    };
    std::optional<LastReadings> m_lastReadings;
    /// The parts `m_lastMerged` came as; empty when it came whole or its merge failed.
    AITokenRecordParts m_lastParts;
    bool m_lastCapacityLimited = false;
    bool m_hasLastMerged = false;
    /// An update that did not save left a ledger that merged cleanly.
    bool m_tokensPending = false;
    /// Counts the merges that may have changed the held records.
    std::uint64_t m_ledgerVersion = 0;
    /// The last merged records would merge into the ledger of `ledgerVersion` without changing it, as checked at
    /// `checkedAt`; none of them is later than `latestRecord`. Lets the next pass over the same records skip the
    /// check of every record.
    struct UnchangedMerge
    {
        std::uint64_t ledgerVersion = 0;
        Date checkedAt;
        Date latestRecord;
    };
    std::optional<UnchangedMerge> m_unchangedMerge;
    /// Notes whether `records` would now merge into the ledger without change.
    void noteUnchangedMerge(const std::vector<AITokenRecord> &records, Date now, bool known);
    /// The monthly totals of the last update, handed back while the records, the archive and the month stay.
    struct SummaryMemo
    {
        std::uint64_t ledgerVersion = 0;
        std::vector<AITokenMonthSummary> archivedMonths;
        Date month;
        std::vector<AITokenMonthSummary> summaries;
    };
    mutable std::optional<SummaryMemo> m_summaryMemo;
};

} // namespace ZazovoruVoda
