#pragma once

#include "ZazovoruVoda/AIUsage/AITokenCounts.h"
#include "ZazovoruVoda/AIUsage/AITokenRecord.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// The token totals of one provider in one UTC calendar month, folded from detail records that left the ledger's
/// detail window.
struct AITokenMonthSummary
{
    AIProvider provider = AIProvider::codex;
    /// First instant of a UTC Gregorian month.
    Date month;
    AITokenCounts tokens;
    /// Detail records folded in; at least 1 in a valid ledger.
    std::int64_t recordCount = 0;

    /// "provider:month since 1970" (shortest round-trip decimal, a whole number with ".0"); also the key that makes
    /// summaries unique.
    std::string id() const;
    /// "2026年1月".
    std::string title() const;

    /// Month ascending, then the provider's raw value as text ("claude" before "codex").
    static bool precedes(const AITokenMonthSummary &a, const AITokenMonthSummary &b);

    /// First instant of the UTC month holding `date`. Throws `AIUsageError` unless the date lies within 0 and 10^11
    /// seconds after 1970-01-01.
    static Date monthStart(Date date);
    /// Component-wise sum; throws `AIUsageError` for a negative component or a sum (or total) beyond 64 bits.
    static AITokenCounts addingCounts(const AITokenCounts &a, const AITokenCounts &b);
    /// `existing` with the records folded into their months, keeping the month of `now` and the 119 before it,
    /// sorted by `precedes`. Throws `AIUsageError` on a month or count out of range.
    static std::vector<AITokenMonthSummary> archiving(const std::vector<AITokenMonthSummary> &existing,
                                                      const std::vector<AITokenRecord> &records, Date now);

    /// All four keys required.
    static AITokenMonthSummary fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const AITokenMonthSummary &, const AITokenMonthSummary &) = default;
};

} // namespace ZazovoruVoda
