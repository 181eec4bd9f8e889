/*
 * Creates cleaning records, checks that their paths, proof and state agree, and converts them to
 * and from JSON. A record starts in `prepared` through `make`, and later states are copies whose
 * fields `validated` judges as a set. `fromJson` does not apply those rules, so a reader has to
 * call `validated` before relying on a decoded record. A broken rule surfaces as an exception and
 * leaves the record as it was.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningText.h"

#include <cmath>

namespace ZazovoruVoda {
namespace {

/// A stored date must be finite and closer than 10^11 seconds to 1970-01-01.
bool isStorableDate(Date date)
{
    const double seconds = date.unixSeconds();
    return std::isfinite(seconds) && std::fabs(seconds) < 1e11;
}

// Absence passes here; whether a state may lack a location is decided separately in `validated`.
bool isFileURLOrAbsent(const std::optional<SpaceCleaningURL> &url)
{
    return !url || url->isFileURL();
}

[[noreturn]] void refuse()
{
    throw SpaceCleaningFilesystem::Failure(std::string(SpaceCleaningRecord::kInvalidRecordMessage));
}

} // namespace

// The empty locations and proof are valid for `prepared`, because neither `needsProof` nor
// `needsLocation` holds for that state.
SpaceCleaningRecord SpaceCleaningRecord::make(const Uuid &id, const Uuid &operationID, SpaceCleaningCandidate candidate,
                                              SpaceCleaningMethod method, Date at)
{
    SpaceCleaningRecord record;
    record.id = id;
    record.operationID = operationID;
    record.candidate = std::move(candidate);
    record.method = method;
    record.state = SpaceCleaningRecordState::prepared;
    record.createdAt = at;
    record.updatedAt = at;
    record.explanation = std::string(kPreparedExplanation);
    return record;
}

// Stops at the first broken rule. The result is a reference to this object, not a copy, so it must
// not be kept when the call was made on a temporary.
const SpaceCleaningRecord &SpaceCleaningRecord::validated() const
{
    if (schema != 1)
        refuse();
    const SpaceCleaningURL &url = candidate.url;
    const SpaceCleaningURL &rootURL = candidate.rootURL;
    if (!url.isFileURL() || !rootURL.isFileURL())
        refuse();
    // Strictly inside its root: the root itself is never an item.
    if (!url.path().starts_with(rootURL.path() + "/"))
        refuse();
    // With this root the prefix test looks for "//", which a path such as "//a" would pass, so the
    // file system's root is refused on its own.
    if (rootURL.path() == "/")
        refuse();
    // A prefix test alone would let "root/b/../c" climb out of the root; such a path is never what a scan records.
    for (const auto &component : SpaceCleaningText::split(url.path(), '/'))
        if (component == "." || component == "..")
            refuse();
    if (!isFileURLOrAbsent(locationURL) || !isFileURLOrAbsent(previousTrashURL) || !isFileURLOrAbsent(isolationURL) ||
        !isFileURLOrAbsent(restoredURL))
        refuse();
    // A purge starts from a proven Trash item, so an earlier Trash location without a proof, or
    // equal to the original place, contradicts the rest of the record.
    if (previousTrashURL && (!proof || previousTrashURL->path() == url.path()))
        refuse();
    // A proof is checked whenever present, even in states that do not need one, and its root must
    // match the candidate so that another tree's proof cannot be attached.
    if (proof &&
        (!proof->isValid() || !SpaceCleaningTreeProof::isProofRootMatch(proof->rootIdentity, candidate.identity)))
        refuse();
    if (!isStorableDate(createdAt) || !isStorableDate(updatedAt))
        refuse();
    // The state decides which fields are mandatory: `trashed` needs proof and location, `deleted`
    // only the proof, `restored` the proof and `restoredURL`.
    if ((needsProof(state) && !proof) || (needsLocation(state) && !locationURL) ||
        (state == SpaceCleaningRecordState::restored && !restoredURL))
        refuse();
    // The folder's name is checked against this record's `id`, which keeps a record from pointing
    // at a folder belonging to another one.
    if (isolationURL && !SpaceCleaningFilesystem::isIsolationDirectoryName(isolationURL->lastPathComponent(), id))
        throw SpaceCleaningFilesystem::Failure(std::string(kInvalidIsolationMessage));
    return *this;
}

bool SpaceCleaningRecord::canRestore() const
{
    return state == SpaceCleaningRecordState::trashed && proof && proof->isValid() && locationURL.has_value();
}

// No field is compared with another here: JSON with state `trashed` and no `proof` decodes, and
// only `validated` refuses it.
SpaceCleaningRecord SpaceCleaningRecord::fromJson(const Json &json, const std::string &path)
{
    if (!json.is_object())
        JsonDetail::throwTypeMismatch(path, "object", json);
    const JsonObjectReader reader(json, path);
    SpaceCleaningRecord record;
    record.schema = reader.required<std::int64_t>("schema");
    record.id = reader.required<Uuid>("id");
    record.operationID = reader.required<Uuid>("operationID");
    record.candidate = reader.required<SpaceCleaningCandidate>("candidate");
    record.method = reader.required<SpaceCleaningMethod>("method");
    record.state = reader.required<SpaceCleaningRecordState>("state");
    record.createdAt = reader.required<Date>("createdAt");
    record.updatedAt = reader.required<Date>("updatedAt");
    record.locationURL = reader.optional<SpaceCleaningURL>("locationURL");
    record.previousTrashURL = reader.optional<SpaceCleaningURL>("previousTrashURL");
    record.isolationURL = reader.optional<SpaceCleaningURL>("isolationURL");
    record.restoredURL = reader.optional<SpaceCleaningURL>("restoredURL");
    record.proof = reader.optional<SpaceCleaningTreeProof>("proof");
    record.explanation = reader.required<std::string>("explanation");
    return record;
}

OrderedJson SpaceCleaningRecord::toOrderedJson() const
{
    OrderedJson json = OrderedJson::object();
    json["schema"] = schema;
    json["id"] = encodeJson(id);
    json["operationID"] = encodeJson(operationID);
    json["candidate"] = candidate.toJson();
    json["method"] = encodeJson(method);
    json["state"] = encodeJson(state);
    json["createdAt"] = encodeJson(createdAt);
    json["updatedAt"] = encodeJson(updatedAt);
    setIfPresent(json, "locationURL", locationURL);
    setIfPresent(json, "previousTrashURL", previousTrashURL);
    setIfPresent(json, "isolationURL", isolationURL);
    setIfPresent(json, "restoredURL", restoredURL);
    // Calls `toOrderedJson` directly, so the proof's keys keep their own order inside the record.
    if (proof)
        json["proof"] = proof->toOrderedJson();
    json["explanation"] = explanation;
    return json;
}

} // namespace ZazovoruVoda
