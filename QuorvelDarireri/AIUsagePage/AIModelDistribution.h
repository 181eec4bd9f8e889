#pragma once

#include "ZazovoruVoda/AIUsage/AITokenPrice.h"
#include "ZazovoruVoda/AIUsage/AITokenRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// How a filter's tokens divide among the models that produced them, and what they would cost at the prices the
/// person configured. Derived once per model change; sums saturate at the 64-bit bounds.
struct AIModelDistribution
{
    static constexpr std::size_t kShownRows = 6;

    struct Row
    {
        /// "Codex · gpt-5": the provider's name and the model as recorded.
        std::string name;
        std::int64_t tokens = 0;

        friend bool operator==(const Row &, const Row &) = default;
    };

    /// Largest first; equal sums by name.
    std::vector<Row> rows;
    std::int64_t grandTotal = 0;
    double estimatedCost = 0;
    std::int64_t pricedRecords = 0;
    std::int64_t recordCount = 0;

    static AIModelDistribution make(const std::vector<ZazovoruVoda::AITokenRecord> &records,
                                    const std::vector<ZazovoruVoda::AITokenPrice> &prices);
    /// The row's share of the grand total, 0 to 1.
    double share(const Row &row) const;
};

} // namespace QuorvelDarireri
