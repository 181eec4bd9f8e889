#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/AIUsage/AITokenRecord.h"
#include "ZazovoruVoda/AIUsage/AIUsageParseCache.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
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
    /// With a selection: the walk stopped at the entry limit; files left out beyond the newest; files left out for
    /// their size (empty, too large, or over what remained of the source's budget); files whose reading failed.
    bool entriesCutShort = false;
    std::int64_t filesBeyondNewest = 0;
    std::int64_t filesOverSize = 0;
    std::int64_t filesReadFailed = 0;
    /// A folder among the roots whose walk could not be started.
    bool walkFailed = false;
    /// The cache keys of the files this scan kept, for a caller that prunes a cache shared by several scans.
    std::set<std::string> cacheKeys;
    /// What the files this scan took were: path, size, modification time, inode and device of each, with how it
    /// was judged. Equal fingerprints mean the same bytes were taken, so the same result.
    std::string fingerprint;
    /// The scan met exactly the files of `Options::unchangedFingerprint`, every one of them held by the cache: it
    /// returned at once with only `fingerprint` and `cacheKeys` set, the caller's earlier result standing.
    bool unchanged = false;
    /// The scan stopped on request: records, readings and counts are empty, and the cache was not pruned (files read
    /// whole before the stop may have been added to it, nothing half-read was).
    bool cancelled = false;
};

/// How far a scan has come, told to its caller while it runs.
struct AIUsageLogScanProgress
{
    /// Log files found under the folders, and how many of them the scan is done with.
    std::int64_t filesFound = 0;
    std::int64_t filesDone = 0;
    /// Bytes of the files that are read again (the others come from the cache), and how many of them were read.
    std::int64_t bytesToRead = 0;
    std::int64_t bytesRead = 0;

    friend bool operator==(const AIUsageLogScanProgress &, const AIUsageLogScanProgress &) = default;
};

/// One scan of the session logs (files ending in ".jsonl") under the given folders: unchanged files come from the
/// parse cache, the others are read again and stored; the cache is then pruned to the files this scan saw.
/// Symbolic links are neither followed into folders nor read as files. Pruning drops every file the scan did not
/// see, so each assistant's scans keep a cache of their own.
///
/// The files to read are parsed side by side on a few worker threads, one file per task, and their results are
/// taken in the order of the files, so that the result is the same whatever the number of workers.
class AIUsageLogScanner
{
public:
    struct Options
    {
        /// Threads that parse files; 0 takes one per processor, at most 8.
        int workers = 0;
        /// Called on the scanning thread at the start, at the end and at least every 100 ms in between.
        std::function<void(const AIUsageLogScanProgress &)> progress;
        /// Once it says stop, the scan ends within a tenth of a second and returns a cancelled result.
        std::stop_token stop;

        /// Which files a bounded scan reads: hidden files and folders are passed over, the walk stops after
        /// `maximumEntries` entries, only the newest `newestFiles` logs by modification date are considered, newest
        /// first, and of those only files of 1 to `maximumFileBytes` bytes while they fit in `maximumSourceBytes`
        /// (a file from the cache counts too). The extension is compared without regard to case.
        struct Selection
        {
            std::int64_t maximumEntries = 20000;
            std::size_t newestFiles = 400;
            std::int64_t maximumFileBytes = 67108864;
            std::int64_t maximumSourceBytes = 134217728;
        };
        /// None reads every log under the roots in path order.
        std::optional<Selection> selection;
        /// Put in front of each file's path to form its cache key, so that scans of several sources share a cache.
        std::string cacheKeyPrefix;
        /// The fingerprint of the caller's earlier result of these roots; see `AIUsageLogScanResult::unchanged`.
        std::optional<std::string> unchangedFingerprint;
        /// False leaves the cache as it is at the end; the caller prunes it with the results' `cacheKeys`.
        bool prunesCache = true;
    };

    static AIUsageLogScanResult scan(const std::vector<std::filesystem::path> &roots, AIProvider provider,
                                     AIUsageParseCache &cache, Date now, const Options &options);
    static AIUsageLogScanResult scan(const std::vector<std::filesystem::path> &roots, AIProvider provider,
                                     AIUsageParseCache &cache, Date now)
    {
        return scan(roots, provider, cache, now, Options{});
    }
};

} // namespace ZazovoruVoda
