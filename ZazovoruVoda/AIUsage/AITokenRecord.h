#pragma once

#include "ZazovoruVoda/AIUsage/AITokenCounts.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <string>

namespace ZazovoruVoda {

/// One exchange with a model as read from an assistant's session log. The pair of `provider` and `id` identifies
/// the exchange across reads.
struct AITokenRecord
{
    /// Longest model name kept, in characters (grapheme clusters).
    static constexpr std::size_t kMaximumModelCharacters = 100;

    std::string id;
    AIProvider provider = AIProvider::codex;
    Date timestamp;
    std::string model;
    AITokenCounts tokens;

    AITokenRecord() = default;
    /// Keeps the first 100 characters of `model`; everything else as given.
    AITokenRecord(std::string id, AIProvider provider, Date timestamp, std::string_view model, AITokenCounts tokens);

    /// The timestamp is a number of seconds since 2001-01-01, the form of the application's own documents.
    static AITokenRecord fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const AITokenRecord &, const AITokenRecord &) = default;
};

} // namespace ZazovoruVoda
