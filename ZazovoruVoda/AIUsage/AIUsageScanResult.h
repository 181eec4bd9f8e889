#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/AIUsage/AITokenRecord.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// What scanning one configured source gave.
struct AIUsageScanResult
{
    AIProvider provider = AIProvider::codex;
    /// Records of the last 31 days, de-duplicated, oldest first.
    std::vector<AITokenRecord> records;
    /// Readings of the last 31 days in the order gathered, then the manual reading.
    std::vector<AIQuotaSnapshot> snapshots;
    /// The sessions folder was found readable, or the quota file gave a reading.
    bool sourceExists = false;
    /// Session files whose contents were used.
    std::int64_t fileCount = 0;
    /// Session files left out: beyond the newest, for size or budget, failing to read, and 1 for a walk cut short.
    std::int64_t skippedFiles = 0;
    /// Records or overlong log lines were dropped for a limit.
    bool capacityLimited = false;
    /// The one problem to show for this source.
    std::optional<std::string> error;
    /// The quota file is there but could not be taken as a reading (not a plain file, too large, damaged, of
    /// another provider); a missing file is none of these.
    bool quotaFileUnreadable = false;

    friend bool operator==(const AIUsageScanResult &, const AIUsageScanResult &) = default;
};

} // namespace ZazovoruVoda
