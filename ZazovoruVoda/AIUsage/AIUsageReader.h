#pragma once

#include "ZazovoruVoda/AIUsage/AITokenRecordParts.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogScanner.h"
#include "ZazovoruVoda/AIUsage/AIUsageParseCache.h"
#include "ZazovoruVoda/AIUsage/AIUsageScanResult.h"
#include "ZazovoruVoda/AIUsage/AIUsageSourceConfiguration.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <map>
#include <memory>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// Turns the configured sources into records and readings: each source's session logs (through
/// `AIUsageLogScanner` with its bounded selection), its quota file and its manual reading. One reader keeps one
/// parse cache for all its sources for its whole life, so unchanged files are never parsed twice. Not thread-safe:
/// its owner runs it on one serial executor.
class AIUsageReader
{
public:
    static constexpr std::size_t kMaximumRecords = 20000;
    static constexpr std::size_t kMaximumReadings = 8000;

    /// `workers` as for the scanner: 0 takes one per processor, at most 8. `selection` bounds each source's walk
    /// and reading; tests scale it down.
    explicit AIUsageReader(int workers = 0, AIUsageLogScanner::Options::Selection selection = {});

    /// One result per configuration, in order; the cache then keeps only the files this pass met. Never throws.
    std::vector<AIUsageScanResult> scanSources(const std::vector<AIUsageSourceConfiguration> &configurations, Date now,
                                               bool includesSessions, std::stop_token stop = {});
    /// The same pass with the records handed on shared: each result comes without its records, which are the part
    /// of `records` at its place. A source whose logs did not change, and none of whose records left the window,
    /// hands back the part of its previous pass, so that nothing is copied and its taker can tell it by the pointer.
    std::vector<AIUsageScanResult> scanSources(const std::vector<AIUsageSourceConfiguration> &configurations, Date now,
                                               bool includesSessions, std::stop_token stop,
                                               AITokenRecordParts &records);
    /// One source. `includesSessions` false reads only the quota file and the manual reading.
    AIUsageScanResult scan(const AIUsageSourceConfiguration &configuration, Date now, bool includesSessions,
                           std::stop_token stop = {});

    /// The reading of a quota file's bytes for `provider`: Claude's status-line document (observed at its
    /// `observedAt`, else at `fileDate`), otherwise an imported reading. Throws `AIUsageError` or the JSON reader's
    /// error for anything else.
    static AIQuotaSnapshot decodeQuotaFile(std::string_view bytes, AIProvider provider, Date fileDate, Date now);

    const AIUsageParseCache &cache() const { return m_cache; }
    /// Bytes of session logs parsed since the reader was made (cache hits read nothing).
    std::int64_t bytesParsed() const { return m_bytesParsed; }

private:
    /// A source's last full scan, and its records once cut to the window and de-duplicated: handed back while the
    /// scanner finds the same files and every record and reading of it still lies inside the window.
    struct SourceMemo
    {
        AIUsageLogScanResult scan;
        std::shared_ptr<const std::vector<AITokenRecord>> records;
        Date earliest;
        Date latest;
    };

    /// `scan`, handing the records to `shared` instead of the result when it is given.
    AIUsageScanResult scanOne(const AIUsageSourceConfiguration &configuration, Date now, bool includesSessions,
                              const std::stop_token &stop, std::shared_ptr<const std::vector<AITokenRecord>> *shared);
    /// `scanSources`, handing the records to `records` instead of the results when it is given.
    std::vector<AIUsageScanResult> scanAll(const std::vector<AIUsageSourceConfiguration> &configurations, Date now,
                                           bool includesSessions, const std::stop_token &stop,
                                           AITokenRecordParts *records);

    AIUsageParseCache m_cache;
    std::map<std::string, SourceMemo> m_memos;
    std::set<std::string> m_memosMet;
    std::set<std::string> m_eligibleKeys;
    int m_workers;
    AIUsageLogScanner::Options::Selection m_selection;
    std::int64_t m_bytesParsed = 0;
};

} // namespace ZazovoruVoda
