#include "ZazovoruVoda/ServiceUsage/ProviderUsageDocument.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

#include <set>

namespace ZazovoruVoda {
namespace {

std::map<Uuid, ProviderUsageSourceState> decodeStates(const Json &json, const std::string &path, Date now)
{
    if (!json.is_array())
        JsonDetail::throwTypeMismatch(path, "array", json);
    if (json.size() % 2 != 0)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path, "来源编号与状态未成对出现。");
    std::map<Uuid, ProviderUsageSourceState> states;
    for (std::size_t index = 0; index < json.size(); index += 2) {
        const std::string keyPath = path + "[" + std::to_string(index) + "]";
        const std::string valuePath = path + "[" + std::to_string(index + 1) + "]";
        const Json &key = json[index];
        const Json &value = json[index + 1];
        if (key.is_null())
            throw DecodingError(DecodingError::Kind::valueNotFound, keyPath, {});
        if (value.is_null())
            throw DecodingError(DecodingError::Kind::valueNotFound, valuePath, {});
        const Uuid id = decodeJson<Uuid>(key, keyPath);
        // Two states for one source cannot both be kept; refusing beats silently keeping either one.
        if (states.contains(id))
            throw DecodingError(DecodingError::Kind::dataCorrupted, keyPath, "来源编号重复。");
        states.emplace(id, ProviderUsageSourceState::fromJson(value, valuePath, now));
    }
    return states;
}

} // namespace

void ProviderUsageDocument::validate(Date now) const
{
    if (schemaVersion != currentSchemaVersion)
        throw ProviderUsageFailure::storage();
    if (sources.size() > maximumSources)
        throw ProviderUsageFailure::storage();
    std::set<Uuid> sourceIDs;
    for (const auto &source : sources)
        if (!sourceIDs.insert(source.id).second)
            throw ProviderUsageFailure::storage();
    for (const auto &[id, state] : states)
        if (!sourceIDs.contains(id))
            throw ProviderUsageFailure::storage();
    for (const auto &source : sources)
        source.validate();
    for (const auto &[id, state] : states) {
        state.refresh.validate();
        state.validate(now);
        if (state.snapshot) {
            if (state.snapshot->sourceID != id)
                throw ProviderUsageFailure::storage();
            state.snapshot->validate(now);
        }
        if (state.message && Text::characterCount(*state.message) > maximumMessageCharacters)
            throw ProviderUsageFailure::storage();
    }
}

ProviderUsageDocument ProviderUsageDocument::fromJson(const Json &json, const std::string &path)
{
    return fromJson(json, path, Date::now());
}

ProviderUsageDocument ProviderUsageDocument::fromJson(const Json &json, const std::string &path, Date now)
{
    const JsonObjectReader reader(json, path);
    ProviderUsageDocument document;
    document.schemaVersion = reader.required<std::int64_t>("schemaVersion");
    document.sources = reader.required<std::vector<ProviderUsageConfiguration>>("sources");
    const Json *states = reader.find("states");
    if (states == nullptr)
        throw DecodingError(DecodingError::Kind::keyNotFound, path, "states");
    if (states->is_null())
        throw DecodingError(DecodingError::Kind::valueNotFound, reader.pathOf("states"), {});
    document.states = decodeStates(*states, reader.pathOf("states"), now);
    return document;
}

Json ProviderUsageDocument::toJson() const
{
    Json states = Json::array();
    for (const auto &[id, state] : this->states) {
        states.push_back(encodeJson(id));
        states.push_back(state.toJson());
    }
    Json sources = Json::array();
    for (const auto &source : this->sources)
        sources.push_back(source.toJson());
    return Json{{"schemaVersion", schemaVersion}, {"sources", std::move(sources)}, {"states", std::move(states)}};
}

} // namespace ZazovoruVoda
