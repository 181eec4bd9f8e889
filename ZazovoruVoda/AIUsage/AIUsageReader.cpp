#include "ZazovoruVoda/AIUsage/AIUsageReader.h"

#include "ZazovoruVoda/AIUsage/AIQuotaFileCheck.h"
#include "ZazovoruVoda/AIUsage/AIQuotaImport.h"
#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogParser.h"
#include "ZazovoruVoda/AIUsage/AIUsageParsedFile.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <fstream>

namespace ZazovoruVoda {

namespace {

constexpr const char *kWalkFailed = "无法读取会话目录。请检查文件访问权限，或重新选择数据目录。";
constexpr const char *kFileFailed = "部分会话记录无法读取；已保留能够读取的计量数据。";
constexpr const char *kFolderUnreadable = "无法读取会话目录，请检查文件访问权限。";
constexpr const char *kQuotaUnreadable = "额度文件无法读取，请检查访问权限及 JSON 格式。";
constexpr const char *kQuotaProviderMismatch = "额度文件的服务商与所选来源不一致。";

enum class Folder { missing, readable, unreadable };

/// The part of a source without records; shared by all of them.
const std::shared_ptr<const std::vector<AITokenRecord>> &noSourceRecords()
{
    static const auto empty = std::make_shared<const std::vector<AITokenRecord>>();
    return empty;
}

/// The sessions folder as the user named it: a link the user made to the folder stands for the folder.
Folder folderAt(const std::string &path)
{
    struct stat info
    {
    };
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return Folder::missing;
    return ::access(path.c_str(), R_OK | X_OK) == 0 ? Folder::readable : Folder::unreadable;
}

void sortByObservation(std::vector<AIQuotaSnapshot> &snapshots)
{
    std::stable_sort(snapshots.begin(), snapshots.end(),
                     [](const AIQuotaSnapshot &a, const AIQuotaSnapshot &b) { return a.observedAt < b.observedAt; });
}

// The quota file's reading; throws what the check, the read or the decoding throws.
AIQuotaSnapshot quotaReading(const AIUsageSourceConfiguration &configuration, Date now)
{
    const std::filesystem::path file(*configuration.quotaPath);
    AIQuotaFileCheck::check(file);
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw FileError::fromErrno(FileError::Kind::read, errno, file);
    // The check above bounds the file; the read stops one byte past the bound should it have grown since.
    std::string bytes;
    bytes.resize(AIQuotaFileCheck::kMaximumBytes + 1);
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (stream.bad())
        throw FileError(FileError::Kind::read, EIO, file);
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    if (bytes.size() > AIQuotaFileCheck::kMaximumBytes)
        throw AIUsageError::invalid("请选择不超过 256 KB 的普通额度 JSON 文件。");

    struct stat info
    {
    };
    Date fileDate = now;
    if (::stat(file.c_str(), &info) == 0)
        fileDate = Date::fromUnixSeconds(static_cast<double>(info.st_mtim.tv_sec) +
                                         static_cast<double>(info.st_mtim.tv_nsec) / 1e9);

    return AIUsageReader::decodeQuotaFile(bytes, configuration.provider, fileDate, now);
}

} // namespace

AIQuotaSnapshot AIUsageReader::decodeQuotaFile(std::string_view bytes, AIProvider provider, Date fileDate, Date now)
{
    if (provider == AIProvider::claude) {
        const Json document = JsonDocument::parse(bytes);
        if (document.is_object()) {
            const auto rateLimits = document.find("rate_limits");
            if (rateLimits != document.end() && rateLimits->is_object()) {
                const auto observed = document.find("observedAt");
                const Date observedAt =
                    AIUsageLogParser::timestamp(observed == document.end() ? nullptr : &*observed).value_or(fileDate);
                if (auto reading = AIUsageLogParser::claudeStatusLineSnapshot(*rateLimits, observedAt)) {
                    reading->validate(now);
                    return *reading;
                }
            }
        }
    }
    AIQuotaSnapshot reading = AIQuotaImport::decodeSnapshot(bytes, now);
    if (reading.provider != provider)
        throw AIUsageError::invalid(kQuotaProviderMismatch);
    return reading;
}

AIUsageReader::AIUsageReader(int workers, AIUsageLogScanner::Options::Selection selection)
    : m_cache(AIUsageParseCache::kDefaultMaximumEntries, AIUsageParseCache::kDefaultMaximumCost,
              AIUsageParseCache::kDefaultMaximumItems),
      m_workers(workers), m_selection(selection)
{
}

std::vector<AIUsageScanResult> AIUsageReader::scanSources(const std::vector<AIUsageSourceConfiguration> &configurations,
                                                          Date now, bool includesSessions, std::stop_token stop)
{
    return scanAll(configurations, now, includesSessions, stop, nullptr);
}

std::vector<AIUsageScanResult> AIUsageReader::scanSources(const std::vector<AIUsageSourceConfiguration> &configurations,
                                                          Date now, bool includesSessions, std::stop_token stop,
                                                          AITokenRecordParts &records)
{
    return scanAll(configurations, now, includesSessions, stop, &records);
}

AIUsageScanResult AIUsageReader::scan(const AIUsageSourceConfiguration &configuration, Date now, bool includesSessions,
                                      std::stop_token stop)
{
    return scanOne(configuration, now, includesSessions, stop, nullptr);
}

std::vector<AIUsageScanResult> AIUsageReader::scanAll(const std::vector<AIUsageSourceConfiguration> &configurations,
                                                      Date now, bool includesSessions, const std::stop_token &stop,
                                                      AITokenRecordParts *records)
{
    m_eligibleKeys.clear();
    m_memosMet.clear();
    std::vector<AIUsageScanResult> results;
    results.reserve(configurations.size());
    if (records != nullptr) {
        records->clear();
        records->reserve(configurations.size());
    }
    for (const auto &configuration : configurations) {
        std::shared_ptr<const std::vector<AITokenRecord>> part;
        results.push_back(scanOne(configuration, now, includesSessions, stop, records ? &part : nullptr));
        if (records != nullptr)
            records->push_back(std::move(part));
    }
    // A stopped pass has not met every file: pruning now would throw away what the next pass still needs.
    if (!stop.stop_requested()) {
        m_cache.prune(m_eligibleKeys, now);
        std::erase_if(m_memos, [&](const auto &entry) { return !m_memosMet.contains(entry.first); });
    }
    return results;
}

AIUsageScanResult AIUsageReader::scanOne(const AIUsageSourceConfiguration &configuration, Date now,
                                         bool includesSessions, const std::stop_token &stop,
                                         std::shared_ptr<const std::vector<AITokenRecord>> *shared)
{
    AIUsageScanResult result;
    result.provider = configuration.provider;
    if (shared != nullptr)
        *shared = noSourceRecords();
    if (stop.stop_requested())
        return result;
    if (!configuration.enabled) {
        if (configuration.manualSnapshot)
            result.snapshots.push_back(*configuration.manualSnapshot);
        return result;
    }
    const Date cutOff = now.addingSeconds(-AIUsageParsedFile::kWindowSeconds);
    const Date latest = now.addingSeconds(AIUsageParsedFile::kFutureToleranceSeconds);
    std::shared_ptr<const std::vector<AITokenRecord>> settledRecords;
    std::string memoKey;

    if (includesSessions) {
        const Folder folder = folderAt(configuration.sessionsPath);
        if (folder == Folder::readable)
            result.sourceExists = true;
        if (folder != Folder::missing) {
            AIUsageLogScanner::Options options;
            options.workers = m_workers;
            options.stop = stop;
            options.selection = m_selection;
            options.cacheKeyPrefix = std::string(rawValue(configuration.provider)) + ":" +
                                     std::filesystem::path(configuration.sessionsPath).lexically_normal().string() +
                                     ":";
            options.prunesCache = false;
            m_memosMet.insert(options.cacheKeyPrefix);
            const auto memo = m_memos.find(options.cacheKeyPrefix);
            // The earlier result stands only while the window has not moved past any of its records or readings.
            const bool memoInWindow =
                memo != m_memos.end() && memo->second.earliest >= cutOff && memo->second.latest <= latest;
            if (memoInWindow)
                options.unchangedFingerprint = memo->second.scan.fingerprint;
            AIUsageLogScanResult scan =
                AIUsageLogScanner::scan({configuration.sessionsPath}, configuration.provider, m_cache, now, options);
            if (scan.cancelled || stop.stop_requested())
                return result;
            std::size_t recordsFound = scan.records.size();
            if (scan.unchanged) {
                // Everything of the earlier scan but its records, whose settled form stands in for them, and its
                // cache keys, which this scan has just given.
                auto keys = std::move(scan.cacheKeys);
                auto records = std::move(memo->second.scan.records);
                scan = memo->second.scan;
                recordsFound = records.size();
                memo->second.scan.records = std::move(records);
                scan.cacheKeys = std::move(keys);
                // Nothing was read this time.
                scan.filesFromCache += scan.filesParsed;
                scan.filesParsed = 0;
                scan.bytesParsed = 0;
                settledRecords = memo->second.records;
            } else {
                memoKey = options.cacheKeyPrefix;
                SourceMemo fresh;
                fresh.scan = scan;
                // Each scan gives its own keys; the memo needs none.
                fresh.scan.cacheKeys.clear();
                fresh.earliest = latest;
                fresh.latest = cutOff;
                for (const auto &record : scan.records) {
                    fresh.earliest = std::min(fresh.earliest, record.timestamp);
                    fresh.latest = std::max(fresh.latest, record.timestamp);
                }
                for (const auto &snapshot : scan.snapshots) {
                    fresh.earliest = std::min(fresh.earliest, snapshot.observedAt);
                    fresh.latest = std::max(fresh.latest, snapshot.observedAt);
                }
                m_memos.insert_or_assign(memoKey, std::move(fresh));
            }
            m_bytesParsed += scan.bytesParsed;
            m_eligibleKeys.merge(scan.cacheKeys);
            if (scan.walkFailed)
                result.error = kWalkFailed;
            if (scan.filesReadFailed > 0)
                result.error = kFileFailed;
            result.fileCount = scan.filesParsed + scan.filesFromCache;
            result.skippedFiles =
                (scan.entriesCutShort ? 1 : 0) + scan.filesOverSize + scan.filesReadFailed + scan.filesBeyondNewest;
            result.capacityLimited = scan.filesCapacityLimited > 0 || scan.oversizedLines > 0;
            result.records = std::move(scan.records);
            result.snapshots = std::move(scan.snapshots);
            if (recordsFound > kMaximumRecords)
                result.capacityLimited = true;
            if (result.records.size() > kMaximumRecords) {
                result.records.erase(result.records.begin(),
                                     result.records.end() - static_cast<std::ptrdiff_t>(kMaximumRecords));
                result.capacityLimited = true;
            }
            if (result.snapshots.size() > kMaximumReadings) {
                sortByObservation(result.snapshots);
                result.snapshots.erase(result.snapshots.begin(),
                                       result.snapshots.end() - static_cast<std::ptrdiff_t>(kMaximumReadings));
            }
        }
        if (folder == Folder::unreadable)
            result.error = kFolderUnreadable;
    }

    if (configuration.quotaPath && !stop.stop_requested()) {
        try {
            result.snapshots.push_back(quotaReading(configuration, now));
            result.sourceExists = true;
        } catch (const AIUsageError &error) {
            result.error = error.what();
            result.quotaFileUnreadable = true;
        } catch (const FileError &error) {
            if (error.kind() != FileError::Kind::notFound) {
                result.error = kQuotaUnreadable;
                result.quotaFileUnreadable = true;
            }
        } catch (const std::exception &) {
            result.error = kQuotaUnreadable;
            result.quotaFileUnreadable = true;
        }
    }

    if (!settledRecords) {
        std::erase_if(result.records, [&](const AITokenRecord &record) {
            return record.timestamp < cutOff || record.timestamp > latest;
        });
        std::vector<AITokenRecord> settled = AIUsageAggregation::deduplicated(result.records);
        // Every empty part is the same one, so that a source without records never reads as changed.
        settledRecords = settled.empty() ? noSourceRecords()
                                         : std::make_shared<const std::vector<AITokenRecord>>(std::move(settled));
        if (!memoKey.empty())
            m_memos[memoKey].records = settledRecords;
    }
    if (shared != nullptr) {
        result.records.clear();
        *shared = std::move(settledRecords);
    } else {
        result.records = *settledRecords;
    }
    std::erase_if(result.snapshots, [&](const AIQuotaSnapshot &snapshot) {
        return snapshot.observedAt < cutOff || snapshot.observedAt > latest;
    });
    if (configuration.manualSnapshot)
        result.snapshots.push_back(*configuration.manualSnapshot);
    return result;
}

} // namespace ZazovoruVoda
