#pragma once

#include "ZazovoruVoda/AIUsage/AITokenCounts.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <string>

namespace ZazovoruVoda {

/// What the user pays for one model, in US dollars per million tokens of each kind. Prices built with `make` are
/// checked; decoded prices are re-checked by passing them through `make`.
struct AITokenPrice
{
    static constexpr std::size_t kMaximumModelCharacters = 100;
    static constexpr double kMaximumPricePerMillion = 100000;

    AIProvider provider = AIProvider::codex;
    /// The model name as token records carry it.
    std::string model;
    double inputPerMillion = 0;
    double outputPerMillion = 0;
    double cacheReadPerMillion = 0;
    double cacheWritePerMillion = 0;

    /// Throws `AIUsageError` for an empty model, one longer than 100 characters, or a price that is not a number
    /// from 0 to 100000. A price of 0 marks a free model.
    static AITokenPrice make(AIProvider provider, std::string model, double inputPerMillion, double outputPerMillion,
                             double cacheReadPerMillion, double cacheWritePerMillion);

    /// "provider:model".
    std::string id() const;
    /// The estimated cost of the counts in US dollars.
    double cost(const AITokenCounts &counts) const;

    static AITokenPrice fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const AITokenPrice &, const AITokenPrice &) = default;
};

} // namespace ZazovoruVoda
