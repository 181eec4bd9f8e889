#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaSource.h"
#include "ZazovoruVoda/AIUsage/AIQuotaWindow.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// What a chosen folder or quota file holds, shown before it is connected or its reading imported.
struct AIUsageConnectionPreview
{
    AIProvider provider = AIProvider::codex;
    /// The chosen folder or file.
    std::string path;
    /// The path is a quota JSON file rather than a sessions folder.
    bool quotaFile = false;
    /// Session files read; 1 for an imported file.
    std::int64_t files = 0;
    std::int64_t records = 0;
    /// The windows of the newest reading.
    std::vector<AIQuotaWindow> windows;
    std::optional<Date> observedAt;
    std::optional<AIQuotaSource> quotaSource;
    /// Importing one reading rather than connecting a source.
    bool singleImport = false;
    std::optional<std::string> error;
    /// Whether the confirming action is offered.
    bool canConnect = false;

    /// How old a reading may be and still count as current: the 15 minutes the help text names.
    static constexpr double kCurrentSeconds = 900;

    /// Whether the reading is no longer current at `now`: observed more than 900 s before it, or with a window
    /// that has reset by then. A preview without a reading time is current.
    bool readingExpired(Date now) const
    {
        if (!observedAt)
            return false;
        if (now.secondsSinceReferenceDate - observedAt->secondsSinceReferenceDate > kCurrentSeconds)
            return true;
        for (const AIQuotaWindow &window : windows)
            if (window.resetsAt && *window.resetsAt <= now)
                return true;
        return false;
    }

    friend bool operator==(const AIUsageConnectionPreview &, const AIUsageConnectionPreview &) = default;
};

} // namespace ZazovoruVoda
