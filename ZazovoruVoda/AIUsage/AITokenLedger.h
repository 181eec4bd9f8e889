#pragma once

#include "ZazovoruVoda/AIUsage/AITokenMonthSummary.h"
#include "ZazovoruVoda/AIUsage/AITokenRecord.h"
#include "ZazovoruVoda/AIUsage/AIUsagePeriod.h"
#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The long-lived token history ("token-ledger.json"): detail records of the last 31 days (2,678,400 s, not
/// calendar days), at most 20,000 of them, and monthly totals per provider for the current UTC month and the 119
/// before it. Detail leaving the window is folded into its month. The ledger changes only through `merge`, which
/// is all-or-nothing and leaves only ledgers that pass `validate`.
///
/// Copies share their detail records, which no ledger ever changes in place: a refresh hands its ledger from the
/// history's thread to the window's and keeps a saved copy, and copying up to 20,000 records for each would cost
/// more than the rest of a refresh over unchanged logs. Sharing is safe across threads.
class AITokenLedger
{
public:
    static constexpr int kRetentionDays = 31;
    static constexpr double kRetentionSeconds = 2678400;
    static constexpr std::size_t kMaximumRecords = 20000;
    static constexpr std::size_t kMaximumArchivedMonths = 120;
    static constexpr std::int64_t kSchemaVersion = 2;
    /// Records and readings may be stamped up to five minutes after the scan time.
    static constexpr double kFutureToleranceSeconds = 300;
    static constexpr std::size_t kMaximumTextUTF8Count = 512;

    /// An empty ledger created and updated at `createdAt`.
    explicit AITokenLedger(Date createdAt);

    std::int64_t schemaVersion() const { return m_schemaVersion; }
    Date createdAt() const { return m_createdAt; }
    /// Latest scan time any merge has seen; never moves backwards.
    Date updatedAt() const { return m_updatedAt; }
    /// Oldest first after any merge. Copies of a ledger hand back the same vector until one of them merges a change.
    const std::vector<AITokenRecord> &records() const { return *m_records; }
    /// Whether both hold the same detail records; at once for copies that still share them.
    bool hasSameRecords(const AITokenLedger &other) const
    {
        return m_records == other.m_records || *m_records == *other.m_records;
    }
    /// Set once a merge dropped records for the cap or was told the scan was cut short; never cleared.
    bool capacityLimited() const { return m_capacityLimited; }
    const std::vector<AITokenMonthSummary> &archivedMonths() const { return m_archivedMonths; }
    /// Every detail record is at or after it, every summary month before it; absent until the first merge.
    const std::optional<Date> &archivedBefore() const { return m_archivedBefore; }

    /// Throws `AIUsageError` with the first failing consistency rule.
    void validate() const;

    /// Merges a batch of records (any order, may repeat stored ones) scanned at `now`. Throws `AIUsageError` and
    /// leaves the ledger as it was on any failure.
    void merge(const std::vector<AITokenRecord> &records, Date now, std::size_t maximumRecords = kMaximumRecords,
               bool capacityLimited = false);

    /// When merging `records` would change no held record (nothing leaves the window, none is over the cap, each
    /// is a held one or dominated by it), moves the dates as `merge` would and returns true. Otherwise, or for an
    /// invalid `now`, changes nothing and returns false. The records are not checked: a caller hands back records
    /// an earlier `merge` took.
    bool advanceWithoutChange(const std::vector<AITokenRecord> &records, Date now, bool capacityLimited,
                              std::size_t maximumRecords = kMaximumRecords);
    /// Whether `advanceWithoutChange` with these records would hold at `now`; changes nothing.
    bool wouldAdvanceWithoutChange(const std::vector<AITokenRecord> &records, Date now,
                                   std::size_t maximumRecords = kMaximumRecords) const;
    /// `advanceWithoutChange` for records of which `wouldAdvanceWithoutChange` (or `advanceWithoutChange`) held at
    /// `checkedAt`, none of them later than `latestRecord`, with no record merged since: only the window's ends
    /// are checked again, not every record. False, changing nothing, once a held record has left the window or
    /// one of the records may have come into it since.
    bool advanceAgainWithoutChange(Date checkedAt, Date latestRecord, Date now, bool capacityLimited);

    /// Stored summaries plus the detail records at or before `through`, folded into months with `through` as the
    /// current time; only `provider`'s when given.
    std::vector<AITokenMonthSummary> monthlySummaries(std::optional<AIProvider> provider, Date through) const;

    /// Detail records in stored order from the period's start (in `calendar`) to `now`, both included, of
    /// `provider` when given and of the members of `providers` when a set is given (an empty set yields nothing).
    std::vector<AITokenRecord> records(std::optional<AIProvider> provider, AIUsagePeriod period,
                                       const std::optional<std::set<AIProvider>> &providers, Date now,
                                       const Calendar &calendar) const;
    /// The same in the user's current calendar.
    std::vector<AITokenRecord> records(std::optional<AIProvider> provider, AIUsagePeriod period,
                                       const std::optional<std::set<AIProvider>> &providers, Date now) const;

    /// The acceptance check of one record: texts, time, then counts. Throws `AIUsageError`.
    static void validateRecord(const AITokenRecord &record);
    /// Not empty after trimming, at most `maximumUTF8Count` bytes, valid UTF-8 without C0 controls or DEL.
    static bool isAcceptableText(std::string_view text, std::size_t maximumUTF8Count);
    static bool containsControlCharacter(std::string_view text);
    /// Finite, after 1970-01-01 and at most 10^11 seconds after it.
    static bool isValidInstant(Date date);

    /// Reads the stored form; a schema version other than 1 or 2 throws `AIUsageError`, a missing key or wrong
    /// type the decoder's error. Version 1 reads as 2. Decoding does not validate.
    static AITokenLedger fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const AITokenLedger &a, const AITokenLedger &b)
    {
        return a.m_schemaVersion == b.m_schemaVersion && a.m_createdAt == b.m_createdAt &&
               a.m_updatedAt == b.m_updatedAt && a.m_capacityLimited == b.m_capacityLimited &&
               a.m_archivedMonths == b.m_archivedMonths && a.m_archivedBefore == b.m_archivedBefore &&
               a.hasSameRecords(b);
    }

private:
    /// True when merging `records` would leave the held records exactly as they are.
    bool mergesWithoutChange(const std::vector<AITokenRecord> &records, Date retentionStart, Date latestAccepted,
                             std::size_t maximumRecords) const;
    /// The earliest time a record is kept at `now`: 31 days back, or the end of what was archived when later.
    Date retentionStartAt(Date now) const;
    /// The dates `merge` moves when the held records stay as they are.
    void moveDates(Date now, Date retentionStart, bool capacityLimited);
    AITokenLedger();
    void setRecords(std::vector<AITokenRecord> records);

    std::int64_t m_schemaVersion = kSchemaVersion;
    Date m_createdAt;
    Date m_updatedAt;
    /// Never null; never changed once made.
    std::shared_ptr<const std::vector<AITokenRecord>> m_records;
    bool m_capacityLimited = false;
    std::vector<AITokenMonthSummary> m_archivedMonths;
    std::optional<Date> m_archivedBefore;
};

} // namespace ZazovoruVoda
