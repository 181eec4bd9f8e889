/*
 * Builds, checks, compares and stores the proof that ties a cleaning record to one exact tree.
 * make and fromJson fill the fields without judging their ranges, so isValid has to be asked
 * before a proof is relied on, and matches then compares two proofs through coveredEntries and
 * isProofRootMatch.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTreeProof.h"

#include <algorithm>

namespace ZazovoruVoda {

SpaceCleaningTreeProof SpaceCleaningTreeProof::make(std::string sha256, std::int64_t entryCount,
                                                    std::uint64_t logicalBytes,
                                                    const SpaceCleaningFileIdentity &rootIdentity, bool metadataOnly)
{
    SpaceCleaningTreeProof proof;
    proof.sha256 = std::move(sha256);
    proof.logicalBytes = logicalBytes;
    proof.rootIdentity = rootIdentity;
    proof.metadataOnly = metadataOnly;
    // For 250,000 walked entries this stores entryCount 100,000 and metadataEntryCount 250,000;
    // for 40 it stores 40 in both.
    if (metadataOnly) {
        proof.entryCount = std::min(entryCount, kMaximumContentEntries);
        proof.metadataEntryCount = entryCount;
    } else {
        proof.entryCount = entryCount;
    }
    return proof;
}

bool SpaceCleaningTreeProof::isValid() const
{
    // Upper-case digits are refused; matches compares the digests as text, so one spelling has to
    // hold.
    if (sha256.size() != 64 || !std::all_of(sha256.begin(), sha256.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        return false;
    if (metadataOnly.value_or(false)) {
        // The two counts must agree with the capping in make: 250,000 walked entries require an
        // entryCount of exactly 100,000.
        if (metadataEntryCount)
            return *metadataEntryCount >= 1 && *metadataEntryCount <= kMaximumMetadataEntries &&
                   entryCount == std::min(*metadataEntryCount, kMaximumContentEntries);
        // Without a separate count, entryCount itself is the uncapped number and may go up to
        // 5,000,000.
        return entryCount >= 1 && entryCount <= kMaximumMetadataEntries;
    }
    return !metadataEntryCount && entryCount >= 1 && entryCount <= kMaximumContentEntries;
}

std::int64_t SpaceCleaningTreeProof::coveredEntries() const
{
    // Lets a metadata-only proof with entryCount 250,000 and no separate count equal one with
    // 100,000 and 250,000, since both cover 250,000.
    if (metadataOnly.value_or(false) && metadataEntryCount)
        return *metadataEntryCount;
    return entryCount;
}

bool SpaceCleaningTreeProof::isProofRootMatch(const SpaceCleaningFileIdentity &a, const SpaceCleaningFileIdentity &b)
{
    // The whole mode takes part, so a permission change on the root alone breaks the match.
    return a.device == b.device && a.inode == b.inode && a.sizeBytes == b.sizeBytes &&
           a.modifiedSeconds == b.modifiedSeconds && a.modifiedNanoseconds == b.modifiedNanoseconds &&
           a.linkCount == b.linkCount && a.mode == b.mode;
}

bool SpaceCleaningTreeProof::matches(const SpaceCleaningTreeProof &other) const
{
    return sha256 == other.sha256 && coveredEntries() == other.coveredEntries() && logicalBytes == other.logicalBytes &&
           metadataOnly.value_or(false) == other.metadataOnly.value_or(false) &&
           isProofRootMatch(rootIdentity, other.rootIdentity);
}

SpaceCleaningTreeProof SpaceCleaningTreeProof::fromJson(const Json &json, const std::string &path)
{
    if (!json.is_object())
        JsonDetail::throwTypeMismatch(path, "object", json);
    const JsonObjectReader reader(json, path);
    SpaceCleaningTreeProof proof;
    proof.sha256 = reader.required<std::string>("sha256");
    proof.entryCount = reader.required<std::int64_t>("entryCount");
    proof.logicalBytes = reader.required<std::uint64_t>("logicalBytes");
    proof.rootIdentity = reader.required<SpaceCleaningFileIdentity>("rootIdentity");
    // Absent fields stay empty instead of taking a default, so writing the proof back leaves them
    // out again.
    proof.metadataOnly = reader.optional<bool>("metadataOnly");
    proof.metadataEntryCount = reader.optional<std::int64_t>("metadataEntryCount");
    return proof;
}

OrderedJson SpaceCleaningTreeProof::toOrderedJson() const
{
    OrderedJson json = OrderedJson::object();
    json["sha256"] = sha256;
    json["entryCount"] = entryCount;
    json["logicalBytes"] = logicalBytes;
    json["rootIdentity"] = rootIdentity.toJson();
    setIfPresent(json, "metadataOnly", metadataOnly);
    setIfPresent(json, "metadataEntryCount", metadataEntryCount);
    return json;
}

} // namespace ZazovoruVoda
