/*
 * Decides which scan findings are offered for cleaning and converts a finding to and from JSON.
 * Both predicates work only on fields already filled in, and the wider one calls the narrower, so
 * whatever is selected automatically is also a suggestion. The two JSON methods mirror each other
 * key by key: a field added to one must be added to the other under the same key, and to the same
 * required or optional side, or stored records lose it or stop loading.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"

namespace ZazovoruVoda {

bool SpaceCleaningCandidate::isRecommendedForSelection() const
{
    return group == SpaceCleaningGroup::rebuildable && sizeIsComplete &&
           (kind == SpaceCleaningKind::browserCache || kind == SpaceCleaningKind::packageCache ||
            kind == SpaceCleaningKind::derivedData);
}

bool SpaceCleaningCandidate::isCleanupSuggestion() const
{
    // This comes first because the review branch below does not look at the size again. A
    // default-constructed candidate stops here too, since its group starts as protected and its
    // size as incomplete.
    if (group == SpaceCleaningGroup::protected_ || !sizeIsComplete)
        return false;
    if (isRecommendedForSelection())
        return true;
    // The flag counts only within the review group, and an absent flag counts as false. A review
    // item of kind packageCache with no flag is therefore not suggested: it fails the
    // recommendation on its group, then matches none of the three kinds.
    return group == SpaceCleaningGroup::review &&
           (kind == SpaceCleaningKind::installerPackage || kind == SpaceCleaningKind::downloadedDiskImage ||
            kind == SpaceCleaningKind::oldDiagnostic || isReviewSuggestion.value_or(false));
}

SpaceCleaningCandidate SpaceCleaningCandidate::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    SpaceCleaningCandidate candidate;
    candidate.id = reader.required<Uuid>("id");
    candidate.scopeID = reader.required<Uuid>("scopeID");
    candidate.url = reader.required<SpaceCleaningURL>("url");
    candidate.rootURL = reader.required<SpaceCleaningURL>("rootURL");
    candidate.rootIdentity = reader.required<SpaceCleaningFileIdentity>("rootIdentity");
    candidate.identity = reader.required<SpaceCleaningFileIdentity>("identity");
    candidate.ancestorIdentities = reader.required<std::vector<SpaceCleaningPathIdentity>>("ancestorIdentities");
    candidate.kind = reader.required<SpaceCleaningKind>("kind");
    candidate.group = reader.required<SpaceCleaningGroup>("group");
    candidate.title = reader.required<std::string>("title");
    candidate.reason = reader.required<std::string>("reason");
    candidate.impact = reader.required<std::string>("impact");
    candidate.logicalBytes = reader.required<std::uint64_t>("logicalBytes");
    candidate.allocatedBytes = reader.required<std::uint64_t>("allocatedBytes");
    candidate.isDirectory = reader.required<bool>("isDirectory");
    candidate.canConfirmTestPurpose = reader.required<bool>("canConfirmTestPurpose");
    // Read as optional because toJson leaves the key out when there is no value; reading it as
    // required would reject every candidate that was never measured.
    candidate.treeFingerprint = reader.optional<std::string>("treeFingerprint");
    candidate.sizeIsComplete = reader.required<bool>("sizeIsComplete");
    candidate.isReviewSuggestion = reader.optional<bool>("isReviewSuggestion");
    candidate.isBulkVerified = reader.optional<bool>("isBulkVerified");
    candidate.simulator = reader.optional<SpaceCleaningSimulatorDevice>("simulator");
    return candidate;
}

Json SpaceCleaningCandidate::toJson() const
{
    Json json = Json::object();
    json["id"] = encodeJson(id);
    // The shared wrappers are unwrapped before encoding, so the JSON holds the plain value and no
    // trace of which candidates shared a copy.
    json["scopeID"] = encodeJson(scopeID.get());
    json["url"] = encodeJson(url);
    json["rootURL"] = encodeJson(rootURL);
    json["rootIdentity"] = encodeJson(rootIdentity.get());
    json["identity"] = encodeJson(identity);
    json["ancestorIdentities"] = encodeJson(ancestorIdentities.toVector());
    json["kind"] = encodeJson(kind);
    json["group"] = encodeJson(group);
    json["title"] = title;
    json["reason"] = reason.str();
    json["impact"] = impact.str();
    json["logicalBytes"] = logicalBytes;
    json["allocatedBytes"] = allocatedBytes;
    json["isDirectory"] = isDirectory;
    json["canConfirmTestPurpose"] = canConfirmTestPurpose;
    setIfPresent(json, "treeFingerprint", treeFingerprint.toOptional());
    json["sizeIsComplete"] = sizeIsComplete;
    setIfPresent(json, "isReviewSuggestion", isReviewSuggestion);
    setIfPresent(json, "isBulkVerified", isBulkVerified);
    setIfPresent(json, "simulator", simulator.toOptional());
    return json;
}

} // namespace ZazovoruVoda
