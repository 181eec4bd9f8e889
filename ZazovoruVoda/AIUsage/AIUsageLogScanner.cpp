#include "ZazovoruVoda/AIUsage/AIUsageLogScanner.h"

#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogReader.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include <algorithm>
#include <set>
#include <string>
#include <sys/stat.h>
#include <system_error>

namespace ZazovoruVoda {

namespace {

std::vector<std::filesystem::path> logFiles(const std::vector<std::filesystem::path> &roots)
{
    std::vector<std::filesystem::path> files;
    for (const auto &root : roots) {
        std::error_code error;
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(root, error)))
            continue;
        std::filesystem::recursive_directory_iterator walk(
            root, std::filesystem::directory_options::skip_permission_denied, error);
        for (; !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error)) {
            if (walk->path().extension() != ".jsonl")
                continue;
            std::error_code typeError;
            if (walk->symlink_status(typeError).type() != std::filesystem::file_type::directory)
                files.push_back(walk->path());
        }
    }
    // Sorted so that the order of readings does not depend on the order the file system lists entries in.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

} // namespace

AIUsageLogScanResult AIUsageLogScanner::scan(const std::vector<std::filesystem::path> &roots, AIProvider provider,
                                             AIUsageParseCache &cache, Date now)
{
    AIUsageLogScanResult result;
    std::vector<AITokenRecord> records;
    std::set<std::string> seen;
    AIUsageLogReader::Options options;
    options.earliest = now.addingSeconds(-AIUsageParsedFile::kWindowSeconds);
    options.latest = now.addingSeconds(AIUsageParsedFile::kFutureToleranceSeconds);

    for (const auto &file : logFiles(roots)) {
        struct stat status{};
        if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            ++result.filesUnreadable;
            continue;
        }
        const Date modified = Date::fromUnixSeconds(static_cast<double>(status.st_mtim.tv_sec) +
                                                     static_cast<double>(status.st_mtim.tv_nsec) / 1e9);
        if (modified < *options.earliest) {
            ++result.filesTooOld;
            continue;
        }
        const std::string path = file.string();
        seen.insert(path);
        AIUsageParsedFile parsed;
        if (auto cached = cache.value(path, static_cast<std::int64_t>(status.st_size), modified, now)) {
            parsed = std::move(*cached);
            ++result.filesFromCache;
        } else {
            AIUsageLogFileReading reading;
            try {
                reading = AIUsageLogReader::read(file, provider, options);
            } catch (const FileError &) {
                ++result.filesUnreadable;
                continue;
            }
            ++result.filesParsed;
            result.bytesParsed += reading.sizeBytes;
            result.malformedLines += reading.malformedLineCount;
            result.oversizedLines += reading.oversizedLineCount;
            cache.insert(reading.parsed, path, reading.sizeBytes, reading.modified, now);
            parsed = std::move(reading.parsed);
        }
        if (parsed.capacityLimited)
            ++result.filesCapacityLimited;
        std::move(parsed.records.begin(), parsed.records.end(), std::back_inserter(records));
        std::move(parsed.snapshots.begin(), parsed.snapshots.end(), std::back_inserter(result.snapshots));
    }
    cache.prune(seen, now);
    result.records = AIUsageAggregation::deduplicated(records);
    return result;
}

} // namespace ZazovoruVoda
