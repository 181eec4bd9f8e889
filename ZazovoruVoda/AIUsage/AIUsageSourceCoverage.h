#pragma once

#include "ZazovoruVoda/AIUsage/AITokenRecord.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ZazovoruVoda {

/// What one scan of the session logs covered for one provider. Not stored.
struct AIUsageSourceCoverage
{
    AIProvider provider = AIProvider::codex;
    Date scannedAt;
    /// The provider's source was switched on for the scan.
    bool enabled = false;
    /// The provider's source could be reached.
    bool sourceAvailable = false;
    std::int64_t scannedFiles = 0;
    std::int64_t skippedFiles = 0;
    /// Records of this provider in the scan.
    std::int64_t parsedRecords = 0;
    std::optional<Date> firstRecordAt;
    std::optional<Date> lastRecordAt;

    AIUsageSourceCoverage() = default;
    /// The coverage of `provider` from all records of a scan; negative file counts are raised to 0.
    AIUsageSourceCoverage(AIProvider provider, Date scannedAt, bool enabled, bool sourceAvailable,
                          std::int64_t scannedFiles, std::int64_t skippedFiles,
                          const std::vector<AITokenRecord> &records);

    friend bool operator==(const AIUsageSourceCoverage &, const AIUsageSourceCoverage &) = default;
};

} // namespace ZazovoruVoda
