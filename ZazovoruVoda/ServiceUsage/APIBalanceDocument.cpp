#include "ZazovoruVoda/ServiceUsage/APIBalanceDocument.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"

#include <set>

namespace ZazovoruVoda {
namespace {

bool isAcceptableStateDate(const std::optional<Date> &date)
{
    return !date || APIBalanceDates::isFiniteSince1970(*date);
}

std::map<Uuid, APIBalanceSourceState> decodeStates(const Json &json, const std::string &path)
{
    if (!json.is_array())
        JsonDetail::throwTypeMismatch(path, "array", json);
    if (json.size() % 2 != 0)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path, "编号和状态没有成对出现。");
    std::map<Uuid, APIBalanceSourceState> states;
    for (std::size_t index = 0; index < json.size(); index += 2) {
        const std::string keyPath = path + "[" + std::to_string(index) + "]";
        const std::string valuePath = path + "[" + std::to_string(index + 1) + "]";
        if (json[index].is_null())
            throw DecodingError(DecodingError::Kind::valueNotFound, keyPath, {});
        if (json[index + 1].is_null())
            throw DecodingError(DecodingError::Kind::valueNotFound, valuePath, {});
        const Uuid id = decodeJson<Uuid>(json[index], keyPath);
        // Our own writer never repeats an id; a file that does has been altered, and keeping either state would
        // silently drop the other.
        if (!states.emplace(id, decodeJson<APIBalanceSourceState>(json[index + 1], valuePath)).second)
            throw DecodingError(DecodingError::Kind::dataCorrupted, keyPath, "来源编号重复。");
    }
    return states;
}

} // namespace

void APIBalanceDocument::validate(Date now) const
{
    if (schemaVersion != kSchemaVersion || sources.size() > kMaximumSources)
        throw APIBalanceFailure::storage();
    std::set<Uuid> ids;
    for (const auto &source : sources)
        if (!ids.insert(source.id()).second)
            throw APIBalanceFailure::storage();
    for (const auto &[id, state] : states)
        if (!ids.contains(id))
            throw APIBalanceFailure::storage();
    for (const auto &source : sources)
        source.validate();
    for (const auto &[id, state] : states) {
        if (state.snapshot) {
            if (state.snapshot->sourceID != id)
                throw APIBalanceFailure::storage();
            state.snapshot->validate(now);
        }
        if (state.message && Text::characterCount(*state.message) > kMaximumMessageCharacters)
            throw APIBalanceFailure::storage();
        if (!isAcceptableStateDate(state.lastAttempt) || !isAcceptableStateDate(state.nextRetryAt) ||
            !isAcceptableStateDate(state.rateLimitUntil))
            throw APIBalanceFailure::storage();
    }
}

APIBalanceDocument APIBalanceDocument::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    APIBalanceDocument document;
    document.schemaVersion = reader.required<std::int64_t>("schemaVersion");
    document.sources = reader.required<std::vector<APIBalanceConfiguration>>("sources");
    const Json *states = reader.find("states");
    if (states == nullptr)
        throw DecodingError(DecodingError::Kind::keyNotFound, path, "states");
    if (states->is_null())
        throw DecodingError(DecodingError::Kind::valueNotFound, reader.pathOf("states"), {});
    document.states = decodeStates(*states, reader.pathOf("states"));
    return document;
}

Json APIBalanceDocument::toJson() const
{
    Json flatStates = Json::array();
    for (const auto &[id, state] : states) {
        flatStates.push_back(encodeJson(id));
        flatStates.push_back(state.toJson());
    }
    return Json{{"schemaVersion", schemaVersion}, {"sources", encodeJson(sources)}, {"states", flatStates}};
}

} // namespace ZazovoruVoda
