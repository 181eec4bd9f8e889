#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSourceState.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// Everything the service-usage module keeps on disk: the configured traffic sources and the state of each.
/// A default-constructed value is the empty document (schema 1, no sources, no states).
///
/// In JSON, `states` is a flat array alternating a source id (upper-case UUID text) and that source's state, one
/// pair after the other; readers accept the pairs in any order.
struct ProviderUsageDocument
{
    static constexpr std::int64_t currentSchemaVersion = 1;
    static constexpr std::size_t maximumSources = 100;
    /// The longest message kept with a state, in characters.
    static constexpr std::size_t maximumMessageCharacters = 240;

    std::int64_t schemaVersion = currentSchemaVersion;
    /// In display order.
    std::vector<ProviderUsageConfiguration> sources;
    /// Keyed by source id; a source may lack a state, but every state belongs to a source.
    std::map<Uuid, ProviderUsageSourceState> states;

    /// The whole document's rules at `now`, the first broken one deciding the error: `storage` for the document's
    /// own rules, states and bookkeeping; `invalidConfiguration` for a source; `invalidResponse` for a stored
    /// reading.
    void validate(Date now) const;

    /// Decodes the layout; each state is checked at the current time while it is read.
    static ProviderUsageDocument fromJson(const Json &json, const std::string &path);
    /// Decodes the layout; each state is checked at `now` while it is read.
    static ProviderUsageDocument fromJson(const Json &json, const std::string &path, Date now);
    Json toJson() const;

    friend bool operator==(const ProviderUsageDocument &, const ProviderUsageDocument &) = default;
};

} // namespace ZazovoruVoda
