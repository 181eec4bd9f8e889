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

namespace ZazovoruVoda {

/// The state of the parse of one assistant session log (JSON lines). Fed every line of one file in order; turns the
/// lines it understands into token records and, for Codex, quota readings. It never fails: a line it cannot use
/// leaves the state as it was. A new parser is used for every file.
struct AIUsageLogParser
{
    /// Longest line read, in bytes; a longer line is ignored whole.
    static constexpr std::size_t kMaximumLineBytes = 2097152;
    /// Largest token count believed; anything above is not a count.
    static constexpr double kMaximumTokenCount = 1e12;
    /// Model of records whose log names none.
    static constexpr std::string_view kUnlabelledModel = "未标注模型";

    /// What one line did to the parse. Only a malformed or oversized line is a fault of the file; a line of a kind
    /// the parser does not read is an ordinary part of a session log.
    enum class LineOutcome {
        /// The line was read as one of the kinds the parser understands.
        recognized,
        /// A JSON object the parser does not use (another kind of line, or one lacking what a record needs).
        unrecognized,
        /// Not a JSON object.
        malformed,
        /// Longer than `kMaximumLineBytes`.
        oversized,
    };

    /// Takes a Claude record before it is built: Claude repeats an exchange's usage on each line it writes of it,
    /// and the repeats only merge into a record already kept.
    class RecordMerging
    {
    public:
        /// True when the record of `id` with `timestamp` and `tokens` needs no record of its own (merged into one
        /// already kept, or not wanted); false has it built into `records` as usual.
        virtual bool merged(std::string_view id, Date timestamp, const AITokenCounts &tokens) = 0;

    protected:
        ~RecordMerging() = default;
    };

    std::vector<AITokenRecord> records;
    std::vector<AIQuotaSnapshot> snapshots;
    /// Asked before each Claude record is built, when set.
    RecordMerging *merging = nullptr;
    /// Codex model most recently announced by the file, at most 100 characters.
    std::string model{kUnlabelledModel};
    /// The last cumulative Codex total accepted.
    std::optional<AITokenCounts> previousTotal;
    /// How many cumulative Codex totals were accepted so far; part of each Codex record's identity.
    std::int64_t counter = 0;

    /// Reads one line (without its line feed). `sourceKey` prefixes the identities of Codex records; `fallbackDate`
    /// dates a line that carries no usable time stamp.
    LineOutcome consume(std::string_view line, AIProvider provider, std::string_view sourceKey,
                        std::optional<Date> fallbackDate = std::nullopt);
    /// `consume` for a line in a buffer that may be read (never changed) up to `readableBytes` from the line's start,
    /// at least 64 bytes past its end: the line is parsed where it lies instead of being copied first.
    LineOutcome consumePadded(std::string_view line, std::size_t readableBytes, AIProvider provider,
                              std::string_view sourceKey, std::optional<Date> fallbackDate = std::nullopt);

    /// The quota reading of a Codex `rate_limits` object; none when neither window reads.
    static std::optional<AIQuotaSnapshot> codexQuotaSnapshot(const Json &rateLimits, Date observedAt,
                                                             AIQuotaSource source);
    /// The quota reading of the `rate_limits` object Claude's status line delivers; none when neither window reads.
    static std::optional<AIQuotaSnapshot> claudeStatusLineSnapshot(const Json &rateLimits, Date observedAt);
    /// A positive finite number of seconds since 1970, or an ISO 8601 date and time with a zone designator (with
    /// or without fractional seconds). A boolean is never a time stamp.
    static std::optional<Date> timestamp(const Json *value);

    /// A JSON number (not a boolean), finite, from 0 to 1e12; fractions are cut off.
    static std::optional<std::int64_t> tokenCount(const Json *value);
    /// Codex counts: the cached and cache-written tokens it reports inside the input are split off.
    static std::optional<AITokenCounts> codexTokenCounts(const Json *usage);
    static std::optional<AITokenCounts> claudeTokenCounts(const Json *usage);
    /// A window of `durationMinutes` from the object's percentage under `percentKey` and its reset time; none when
    /// the object, the length or a valid percentage is missing or out of range.
    static std::optional<AIQuotaWindow> quotaWindow(const Json *object, std::string_view percentKey,
                                                    std::optional<std::int64_t> durationMinutes);

    friend bool operator==(const AIUsageLogParser &, const AIUsageLogParser &) = default;

private:
    // Over either form of a line: the members simdjson kept, or an nlohmann tree for a line simdjson refused.
    template <typename Value> LineOutcome consumeClaude(Value line, std::optional<Date> fallbackDate);
    template <typename Value>
    LineOutcome consumeCodex(Value line, std::string_view sourceKey, std::optional<Date> fallbackDate);
};

} // namespace ZazovoruVoda
