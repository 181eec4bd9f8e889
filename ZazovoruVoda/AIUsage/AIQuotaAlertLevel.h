#pragma once

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <string>

namespace ZazovoruVoda {

/// How serious a quota alert is. Stored as its integer raw value; the enumerators are ordered by severity, so
/// `warning < critical` compares as expected.
enum class AIQuotaAlertLevel : int { warning = 1, critical = 2 };

template <> struct JsonCodec<AIQuotaAlertLevel>
{
    static AIQuotaAlertLevel decode(const Json &json, const std::string &path)
    {
        const auto raw = JsonCodec<std::int64_t>::decode(json, path);
        if (raw == 1)
            return AIQuotaAlertLevel::warning;
        if (raw == 2)
            return AIQuotaAlertLevel::critical;
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            "Cannot initialize AIQuotaAlertLevel from invalid Int value " + std::to_string(raw));
    }

    static Json encode(AIQuotaAlertLevel level) { return static_cast<int>(level); }
};

} // namespace ZazovoruVoda
