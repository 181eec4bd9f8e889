#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTestDeclaration.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"

namespace ZazovoruVoda {

SpaceCleaningTestDeclaration SpaceCleaningTestDeclaration::from(const SpaceCleaningCandidate &candidate)
{
    return SpaceCleaningTestDeclaration{candidate.url, candidate.identity, candidate.treeFingerprint};
}

SpaceCleaningTestDeclaration SpaceCleaningTestDeclaration::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return SpaceCleaningTestDeclaration{reader.required<SpaceCleaningURL>("url"),
                                        reader.required<SpaceCleaningFileIdentity>("identity"),
                                        reader.optional<std::string>("treeFingerprint")};
}

Json SpaceCleaningTestDeclaration::toJson() const
{
    Json json = Json::object();
    json["url"] = encodeJson(url);
    json["identity"] = encodeJson(identity);
    setIfPresent(json, "treeFingerprint", treeFingerprint);
    return json;
}

} // namespace ZazovoruVoda
