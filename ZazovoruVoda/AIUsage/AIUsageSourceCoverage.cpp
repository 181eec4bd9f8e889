#include "ZazovoruVoda/AIUsage/AIUsageSourceCoverage.h"

#include <algorithm>

namespace ZazovoruVoda {

AIUsageSourceCoverage::AIUsageSourceCoverage(AIProvider provider, Date scannedAt, bool enabled, bool sourceAvailable,
                                             std::int64_t scannedFiles, std::int64_t skippedFiles,
                                             const std::vector<AITokenRecord> &records)
    : provider(provider), scannedAt(scannedAt), enabled(enabled), sourceAvailable(sourceAvailable),
      scannedFiles(std::max<std::int64_t>(scannedFiles, 0)), skippedFiles(std::max<std::int64_t>(skippedFiles, 0))
{
    for (const auto &record : records) {
        if (record.provider != provider)
            continue;
        ++parsedRecords;
        if (!firstRecordAt || record.timestamp < *firstRecordAt)
            firstRecordAt = record.timestamp;
        if (!lastRecordAt || record.timestamp > *lastRecordAt)
            lastRecordAt = record.timestamp;
    }
}

} // namespace ZazovoruVoda
