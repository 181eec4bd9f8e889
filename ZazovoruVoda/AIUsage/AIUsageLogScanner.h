#pragma once

#include "ZazovoruVoda/AIUsage/AIProvider.h"
#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/AIUsage/AITokenRecord.h"
#include "ZazovoruVoda/AIUsage/AIUsageParseCache.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ZazovoruVoda {

/// What one scan of an assistant's log folders found, with what it passed over.
struct AIUsageLogScanResult
{
    /// De-duplicated records of the last 31 days, ordered by time.
    std::vector<AITokenRecord> records;
    /// Readings of the last 31 days in the order of the files and their lines.
    std::vector<AIQuotaSnapshot> snapshots;
    std::int64_t filesParsed = 0;
    std::int64_t filesFromCache = 0;
    /// Files not modified within the last 31 days: they cannot hold a record the scan keeps.
    std::int64_t filesTooOld = 0;
    /// Files that could not be opened or read, links and other non-regular files among them.
    std::int64_t filesUnreadable = 0;
    /// Files whose reading stopped at the capacity limit.
    std::int64_t filesCapacityLimited = 0;
    std::int64_t malformedLines = 0;
    std::int64_t oversizedLines = 0;
    std::int64_t bytesParsed = 0;
};

/// One scan of the session logs (files ending in ".jsonl") under the given folders: unchanged files come from the
/// parse cache, the others are read again and stored; the cache is then pruned to the files this scan saw.
/// Symbolic links are neither followed into folders nor read as files. Pruning drops every file the scan did not
/// see, so each assistant's scans keep a cache of their own.
class AIUsageLogScanner
{
public:
    static AIUsageLogScanResult scan(const std::vector<std::filesystem::path> &roots, AIProvider provider,
                                     AIUsageParseCache &cache, Date now);
};

} // namespace ZazovoruVoda
