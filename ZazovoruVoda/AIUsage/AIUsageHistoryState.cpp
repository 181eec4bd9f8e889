#include "ZazovoruVoda/AIUsage/AIUsageHistoryState.h"

#include "ZazovoruVoda/AIUsage/AIQuotaWindowIdentity.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <exception>
#include <unordered_map>

namespace ZazovoruVoda {
namespace {

const std::string kTokenFailurePrefix = "Token 历史处理或保存失败，保留可用记录：";
const std::string kQuotaFailurePrefix = "额度历史保存失败：";
const std::string kQuotaTypeChanged = "额度历史文件类型已改变。";

struct KeyedSnapshot
{
    std::string key;
    AIQuotaSnapshot snapshot;
};

bool keyedPrecedes(const KeyedSnapshot &a, const KeyedSnapshot &b)
{
    if (a.snapshot.observedAt != b.snapshot.observedAt)
        return a.snapshot.observedAt < b.snapshot.observedAt;
    return a.key < b.key;
}

} // namespace

AIUsageHistoryState::AIUsageHistoryState(AITokenLedgerStore tokens, std::filesystem::path quotaURL,
                                         AITokenLedger ledger, std::vector<AIQuotaSnapshot> quotaHistory,
                                         bool canWriteTokens, bool canWriteQuota)
    : m_tokens(std::move(tokens)), m_quotaURL(std::move(quotaURL)), m_canWriteTokens(canWriteTokens),
      m_canWriteQuota(canWriteQuota), m_ledger(ledger), m_quotaHistory(quotaHistory), m_savedLedger(std::move(ledger)),
      m_savedQuota(std::move(quotaHistory))
{
}

std::string AIUsageHistoryState::quotaSnapshotKey(const AIQuotaSnapshot &snapshot)
{
    std::string key = snapshot.id() + ":";
    bool first = true;
    for (const auto *window : {&snapshot.shortWindow, &snapshot.weeklyWindow}) {
        if (!window->has_value())
            continue;
        if (!first)
            key += "|";
        first = false;
        key += AIQuotaWindowIdentity{snapshot.provider, (*window)->durationMinutes, (*window)->resetsAt}.key();
    }
    return key;
}

bool AIUsageHistoryState::precedes(const AIQuotaSnapshot &a, const AIQuotaSnapshot &b)
{
    if (a.observedAt != b.observedAt)
        return a.observedAt < b.observedAt;
    return quotaSnapshotKey(a) < quotaSnapshotKey(b);
}

std::string AIUsageHistoryState::encodeQuotaHistory(const std::vector<AIQuotaSnapshot> &history)
{
    // The history is written without sorting its keys: each reading in its own coded form, keys in declaration order.
    OrderedJson array = OrderedJson::array();
    for (const auto &snapshot : history)
        array.push_back(snapshot.toOrderedJson());
    return JsonDocument::encodeCompact(array);
}

std::vector<AIQuotaSnapshot> AIUsageHistoryState::decodeQuotaHistory(std::string_view bytes)
{
    std::vector<AIQuotaSnapshot> history = decodeJson<std::vector<AIQuotaSnapshot>>(JsonDocument::parse(bytes));
    // A number too large for a double reads as infinity and could never be written back: every later save of the
    // history would fail. Such a file is refused like any other damaged one.
    for (std::size_t index = 0; index < history.size(); ++index) {
        const AIQuotaSnapshot &snapshot = history[index];
        bool finite = snapshot.observedAt.isFinite();
        for (const auto *window : {&snapshot.shortWindow, &snapshot.weeklyWindow})
            if (window->has_value())
                finite = finite && std::isfinite((*window)->usedPercent) &&
                         (!(*window)->resetsAt || (*window)->resetsAt->isFinite());
        if (!finite)
            throw DecodingError(DecodingError::Kind::dataCorrupted, "[" + std::to_string(index) + "]",
                                "数值不是有限数。");
    }
    return history;
}

AIUsageHistoryUpdate AIUsageHistoryState::makeUpdate(Date at, std::optional<std::string> tokenError,
                                                     std::optional<std::string> quotaError) const
{
    std::vector<AITokenMonthSummary> summaries;
    try {
        // Every held record counts up to `at` when none lies after it; then the totals change only with the
        // records, the archive or the month.
        const bool allUpTo = std::all_of(m_ledger.records().begin(), m_ledger.records().end(),
                                         [&](const AITokenRecord &record) { return record.timestamp <= at; });
        const Date month = AITokenMonthSummary::monthStart(at);
        if (allUpTo && m_summaryMemo && m_summaryMemo->ledgerVersion == m_ledgerVersion &&
            m_summaryMemo->month == month && m_summaryMemo->archivedMonths == m_ledger.archivedMonths()) {
            summaries = m_summaryMemo->summaries;
        } else {
            summaries = m_ledger.monthlySummaries(std::nullopt, at);
            if (allUpTo)
                m_summaryMemo = SummaryMemo{m_ledgerVersion, m_ledger.archivedMonths(), month, summaries};
            else
                m_summaryMemo.reset();
        }
    } catch (const AIUsageError &) {
        // The totals are a display aid; a date the archive cannot place shows none rather than a failure.
        summaries.clear();
        m_summaryMemo.reset();
    }
    return AIUsageHistoryUpdate{m_ledger, m_quotaHistory, std::move(summaries), std::move(tokenError),
                                std::move(quotaError)};
}

bool AIUsageHistoryState::ledgerNeedsSaving() const
{
    // A later `updatedAt` alone is no reason to rewrite a file of up to 64 MiB.
    return !m_ledger.hasSameRecords(m_savedLedger) || m_ledger.archivedMonths() != m_savedLedger.archivedMonths() ||
           m_ledger.capacityLimited() != m_savedLedger.capacityLimited();
}

void AIUsageHistoryState::writeQuotaHistory(bool unreadableCountsAsChanged) const
{
    struct stat info
    {
    };
    if (::lstat(m_quotaURL.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            throw AIUsageError::invalid(kQuotaTypeChanged);
    } else if (errno != ENOENT) {
        if (unreadableCountsAsChanged)
            throw AIUsageError::invalid(kQuotaTypeChanged);
        throw FileError::fromErrno(FileError::Kind::attributes, errno, m_quotaURL);
    }
    // A link put at the name after the look above is refused too, never replaced by a file.
    ProtectedAtomicFile::writeDocument(encodeQuotaHistory(m_quotaHistory), m_quotaURL);
}

void AIUsageHistoryState::noteUnchangedMerge(const std::vector<AITokenRecord> &records, Date now, bool known)
{
    // Checked once after a merge, off the refresh that follows: a refresh over unchanged logs brings the same
    // records again, and then only the window's ends need a look.
    m_unchangedMerge.reset();
    if (!known && !m_ledger.wouldAdvanceWithoutChange(records, now))
        return;
    Date latest = now;
    for (const auto &record : records)
        latest = std::max(latest, record.timestamp);
    m_unchangedMerge = UnchangedMerge{m_ledgerVersion, now, latest};
}

AIUsageHistoryUpdate AIUsageHistoryState::update(std::vector<AITokenRecord> records,
                                                 const std::vector<AIQuotaSnapshot> &snapshots, Date now,
                                                 bool capacityLimited, const std::function<bool()> &isCancelled,
                                                 bool saves)
{
    return merge(std::move(records), nullptr, snapshots, now, capacityLimited, isCancelled, saves);
}

AIUsageHistoryUpdate AIUsageHistoryState::updateFromParts(const AITokenRecordParts &records,
                                                          const std::vector<AIQuotaSnapshot> &snapshots, Date now,
                                                          bool capacityLimited,
                                                          const std::function<bool()> &isCancelled, bool saves)
{
    // The parts of the last merge again: the very records it took, so they are neither joined nor compared.
    if (!m_lastParts.empty() && records == m_lastParts)
        return merge(std::nullopt, &records, snapshots, now, capacityLimited, isCancelled, saves);
    std::size_t count = 0;
    for (const auto &part : records)
        count += part->size();
    std::vector<AITokenRecord> joined;
    joined.reserve(count);
    for (const auto &part : records)
        joined.insert(joined.end(), part->begin(), part->end());
    return merge(std::move(joined), &records, snapshots, now, capacityLimited, isCancelled, saves);
}

AIUsageHistoryUpdate AIUsageHistoryState::merge(std::optional<std::vector<AITokenRecord>> given,
                                                const AITokenRecordParts *parts,
                                                const std::vector<AIQuotaSnapshot> &snapshots, Date now,
                                                bool capacityLimited, const std::function<bool()> &isCancelled,
                                                bool saves)
{
    const auto cancelled = [&] { return isCancelled && isCancelled(); };
    if (cancelled())
        return makeUpdate(now, std::nullopt, std::nullopt);

    // None given: the records of the last merge, which succeeded.
    const std::vector<AITokenRecord> &records = given ? *given : m_lastMerged;
    std::optional<std::string> tokenError;
    const bool sameInput =
        m_hasLastMerged && capacityLimited == m_lastCapacityLimited && (!given || *given == m_lastMerged);
    const auto fullMerge = [&](AITokenLedger &merged) {
        try {
            merged.merge(records, now, AITokenLedger::kMaximumRecords, capacityLimited);
        } catch (const std::exception &error) {
            tokenError = kTokenFailurePrefix + error.what();
        }
    };
    std::optional<AITokenLedger> merged;
    if (!sameInput) {
        merged = m_ledger;
        fullMerge(*merged);
    }

    const Date reference = std::max(merged ? merged->updatedAt() : std::max(m_ledger.updatedAt(), now), now);
    const Date oldestKept = reference.addingSeconds(-kRetentionSeconds);
    // The readings of the last merge again, each of them taken then, while the window has not moved back nor past
    // the oldest reading held: merging them once more would give the held history as it is, so it is not rebuilt.
    // (A reading left out for the cap is older than every one held and stays out.)
    const bool sameReadings = m_lastReadings && m_lastReadings->allTaken && oldestKept >= m_lastReadings->oldestKept &&
                              (m_quotaHistory.empty() || m_quotaHistory.front().observedAt >= oldestKept) &&
                              snapshots == m_lastReadings->readings;
    std::optional<std::vector<AIQuotaSnapshot>> history;
    bool allTaken = true;
    if (!sameReadings) {
        std::unordered_map<std::string, AIQuotaSnapshot> byKey;
        byKey.reserve(m_quotaHistory.size() + snapshots.size());
        for (const auto &snapshot : m_quotaHistory)
            byKey.insert_or_assign(quotaSnapshotKey(snapshot), snapshot);
        const Date latestAccepted = now.addingSeconds(kFutureToleranceSeconds);
        for (const auto &snapshot : snapshots) {
            if (snapshot.observedAt <= latestAccepted)
                byKey.insert_or_assign(quotaSnapshotKey(snapshot), snapshot);
            else
                allTaken = false;
        }
        std::vector<KeyedSnapshot> kept;
        kept.reserve(byKey.size());
        for (auto &[key, snapshot] : byKey)
            if (snapshot.observedAt >= oldestKept)
                kept.push_back({key, std::move(snapshot)});
        std::sort(kept.begin(), kept.end(), keyedPrecedes);
        const std::size_t skip = kept.size() > kMaximumQuotaReadings ? kept.size() - kMaximumQuotaReadings : 0;
        history.emplace();
        history->reserve(kept.size() - skip);
        for (std::size_t i = skip; i < kept.size(); ++i)
            history->push_back(std::move(kept[i].snapshot));
    }

    if (cancelled())
        return makeUpdate(now, tokenError, std::nullopt);

    if (merged) {
        m_ledger = std::move(*merged);
        ++m_ledgerVersion;
        noteUnchangedMerge(records, now, false);
    } else if (m_unchangedMerge && m_unchangedMerge->ledgerVersion == m_ledgerVersion &&
               m_ledger.advanceAgainWithoutChange(m_unchangedMerge->checkedAt, m_unchangedMerge->latestRecord, now,
                                                  capacityLimited)) {
        // The same records as last time, checked whole then: only the window's ends were looked at.
    } else if (m_ledger.advanceWithoutChange(records, now, capacityLimited)) {
        noteUnchangedMerge(records, now, true);
    } else {
        AITokenLedger full = m_ledger;
        fullMerge(full);
        m_ledger = std::move(full);
        ++m_ledgerVersion;
        noteUnchangedMerge(records, now, false);
    }
    m_hasLastMerged = !tokenError;
    if (m_hasLastMerged && !sameInput) {
        if (given)
            m_lastMerged = std::move(*given);
        m_lastCapacityLimited = capacityLimited;
    }
    // The parts name the last merged records only while that merge succeeded.
    if (m_hasLastMerged && parts != nullptr)
        m_lastParts = *parts;
    else
        m_lastParts.clear();
    if (history) {
        m_quotaHistory = std::move(*history);
        m_lastReadings = LastReadings{snapshots, allTaken, oldestKept};
    }

    std::optional<std::string> quotaError;
    if (saves) {
        auto [tokenSaveError, quotaSaveError] = savePending(!tokenError);
        if (tokenSaveError)
            tokenError = std::move(tokenSaveError);
        quotaError = std::move(quotaSaveError);
    } else {
        m_tokensPending = m_tokensPending || !tokenError;
    }
    return makeUpdate(now, std::move(tokenError), std::move(quotaError));
}

std::pair<std::optional<std::string>, std::optional<std::string>> AIUsageHistoryState::savePending()
{
    const bool tokens = m_tokensPending;
    return savePending(tokens);
}

std::pair<std::optional<std::string>, std::optional<std::string>> AIUsageHistoryState::savePending(bool tokens)
{
    m_tokensPending = false;
    std::optional<std::string> tokenError;
    if (m_canWriteTokens && tokens && ledgerNeedsSaving()) {
        try {
            m_tokens.save(m_ledger);
            m_savedLedger = m_ledger;
        } catch (const std::exception &error) {
            tokenError = kTokenFailurePrefix + error.what();
        }
    }

    std::optional<std::string> quotaError;
    if (m_canWriteQuota && m_quotaHistory != m_savedQuota) {
        try {
            writeQuotaHistory(false);
            m_savedQuota = m_quotaHistory;
        } catch (const std::exception &error) {
            quotaError = kQuotaFailurePrefix + error.what();
        }
    }
    return {std::move(tokenError), std::move(quotaError)};
}

void AIUsageHistoryState::flush()
{
    if (m_canWriteTokens && ledgerNeedsSaving()) {
        m_tokens.save(m_ledger);
        m_savedLedger = m_ledger;
    }
    if (m_canWriteQuota && m_quotaHistory != m_savedQuota) {
        writeQuotaHistory(true);
        m_savedQuota = m_quotaHistory;
    }
}

} // namespace ZazovoruVoda
