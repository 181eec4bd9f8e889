#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningIssue.h"

namespace ZazovoruVoda {

SpaceCleaningIssue SpaceCleaningIssue::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return SpaceCleaningIssue{reader.required<Uuid>("id"), reader.required<Uuid>("scopeID"),
                              reader.required<SpaceCleaningURL>("url"), reader.required<SpaceCleaningIssueKind>("kind"),
                              reader.required<std::string>("reason")};
}

Json SpaceCleaningIssue::toJson() const
{
    Json json = Json::object();
    json["id"] = encodeJson(id);
    json["scopeID"] = encodeJson(scopeID);
    json["url"] = encodeJson(url);
    json["kind"] = encodeJson(kind);
    json["reason"] = reason;
    return json;
}

} // namespace ZazovoruVoda
