#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The SHA-256 proof of an item's tree taken before the item is touched, stored in its cleaning record. A content
/// proof hashes names, metadata and file contents; a metadata-only proof (for trees too large to read) hashes names
/// and metadata and remembers how many entries it walked.
struct SpaceCleaningTreeProof
{
    /// Entries a content proof may cover, and the cap of `entryCount` for a metadata-only proof.
    static constexpr std::int64_t kMaximumContentEntries = 100'000;
    /// Entries a metadata-only proof may cover.
    static constexpr std::int64_t kMaximumMetadataEntries = 5'000'000;

    /// 64 lower-case hexadecimal digits.
    std::string sha256;
    std::int64_t entryCount = 0;
    std::uint64_t logicalBytes = 0;
    SpaceCleaningFileIdentity rootIdentity;
    std::optional<bool> metadataOnly;
    /// The uncapped number of entries a metadata-only proof walked.
    std::optional<std::int64_t> metadataEntryCount;

    /// A content proof keeps the values given; a metadata-only proof caps `entryCount` at
    /// `kMaximumContentEntries` and keeps the given count as `metadataEntryCount`.
    static SpaceCleaningTreeProof make(std::string sha256, std::int64_t entryCount, std::uint64_t logicalBytes,
                                       const SpaceCleaningFileIdentity &rootIdentity, bool metadataOnly);

    /// Digest text well formed and entry counts within the limits of the proof's kind.
    bool isValid() const;
    /// The entries the proof stands for: the uncapped metadata count when there is one, else `entryCount`.
    std::int64_t coveredEntries() const;
    /// The same item proven again, perhaps after a move within its volume: equal digests, covered entries, bytes
    /// and kind (absent counts as a content proof), and roots that are a proof-root match. Unlike `==`, the root's
    /// status-change time and allocated size are ignored, because a rename changes the one and a move may change
    /// the other.
    bool matches(const SpaceCleaningTreeProof &other) const;

    /// Device, inode, size, modification time, link count and the whole mode equal.
    static bool isProofRootMatch(const SpaceCleaningFileIdentity &a, const SpaceCleaningFileIdentity &b);

    static SpaceCleaningTreeProof fromJson(const Json &json, const std::string &path);
    /// The stored form: the keys in the order of the fields above, absent optional fields left out.
    OrderedJson toOrderedJson() const;
    Json toJson() const { return Json(toOrderedJson()); }

    friend bool operator==(const SpaceCleaningTreeProof &, const SpaceCleaningTreeProof &) = default;
};

} // namespace ZazovoruVoda
