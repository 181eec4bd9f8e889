#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceSourceState.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// Everything kept on disk about API balances: the configured sources in display order and the last known state
/// of each. Default-constructed it is the empty document of schema 1.
struct APIBalanceDocument
{
    static constexpr std::int64_t kSchemaVersion = 1;
    static constexpr std::size_t kMaximumSources = 100;
    static constexpr std::size_t kMaximumMessageCharacters = 240;

    std::int64_t schemaVersion = kSchemaVersion;
    std::vector<APIBalanceConfiguration> sources;
    /// One state per source that has one, keyed by the source's id. A source and its state go together.
    std::map<Uuid, APIBalanceSourceState> states;

    /// Throws the first broken rule: `storage` for another schema version, more than 100 sources, a repeated
    /// source id or a state without its source; `invalidConfiguration` for a source that fails its check; then,
    /// state by state, `storage` for a reading of another source, `invalidResponse` for a reading that fails its
    /// check, `storage` for a message over 240 characters or a date that is not finite or before 1970.
    void validate(Date now) const;

    /// Strict: all three keys are required. `states` is a flat array alternating a source id and its state, the
    /// pairs in any order; an odd length or a repeated id fails.
    static APIBalanceDocument fromJson(const Json &json, const std::string &path = {});
    Json toJson() const;

    friend bool operator==(const APIBalanceDocument &, const APIBalanceDocument &) = default;
};

} // namespace ZazovoruVoda
