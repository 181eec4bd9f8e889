/*
 * Turns session-log lines into token records and quota snapshots, one line per `consume` call.
 * Codex lines depend on earlier ones through `model`, `previousTotal` and `counter`, so a
 * session's lines must be fed in order, and a different session needs a fresh object, or its
 * totals would be compared with unrelated ones. Claude lines stand alone and add only to
 * `records`. The static methods read no state and can be called on their own.
 */
#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/AIUsage/AIQuotaSource.h"
#include "ZazovoruVoda/AIUsage/AIQuotaWindow.h"
#include "ZazovoruVoda/AIUsage/AITokenCounts.h"
#include "ZazovoruVoda/AIUsage/AITokenRecord.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVodaTests::ReferenceParser {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIQuotaSnapshot;
using ZazovoruVoda::AIQuotaSource;
using ZazovoruVoda::AIQuotaWindow;
using ZazovoruVoda::AITokenCounts;
using ZazovoruVoda::AITokenRecord;
using ZazovoruVoda::Date;
using ZazovoruVoda::Json;

/// The line parser of the session logs read the straightforward way: every line through nlohmann's parser. Same
/// state and outcomes as `ZazovoruVoda::AIUsageLogParser`, which must agree with it record for record.
struct ReferenceAIUsageLogParser
{
    static constexpr std::size_t kMaximumLineBytes = 2097152;
    static constexpr double kMaximumTokenCount = 1e12;
    static constexpr std::string_view kUnlabelledModel = "未标注模型";

    // `recognized` does not promise a new record: a repeated total or a zero count ends there too.
    // `malformed` covers valid JSON that is not an object.
    enum class LineOutcome { recognized, unrecognized, malformed, oversized };

    std::vector<AITokenRecord> records;
    std::vector<AIQuotaSnapshot> snapshots;
    // Usage read before the first `turn_context` line is filed under this starting name.
    std::string model{kUnlabelledModel};
    // Empty until the first readable Codex total, which is how the first one is told from later
    // ones.
    std::optional<AITokenCounts> previousTotal;
    // Counts changed totals, including those that make no record.
    std::int64_t counter = 0;

    LineOutcome consume(std::string_view line, AIProvider provider, std::string_view sourceKey,
                        std::optional<Date> fallbackDate = std::nullopt);

    static std::optional<AIQuotaSnapshot> codexQuotaSnapshot(const Json &rateLimits, Date observedAt,
                                                             AIQuotaSource source);
    static std::optional<Date> timestamp(const Json *value);
    static std::optional<std::int64_t> tokenCount(const Json *value);
    static std::optional<AITokenCounts> codexTokenCounts(const Json *usage);
    static std::optional<AITokenCounts> claudeTokenCounts(const Json *usage);
    static std::optional<AIQuotaWindow> quotaWindow(const Json *object, std::string_view percentKey,
                                                    std::optional<std::int64_t> durationMinutes);

private:
    LineOutcome consumeClaude(const Json &line, std::optional<Date> fallbackDate);
    LineOutcome consumeCodex(const Json &line, std::string_view sourceKey, std::optional<Date> fallbackDate);
};

} // namespace ZazovoruVodaTests::ReferenceParser
