#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningMethod.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecordState.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestoreConflict.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTreeProof.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The durable account of one item the space cleaner touches: what was selected, how it is processed, where it is
/// now, the proof of its tree taken before it was touched, and the state reached. A record is never edited in
/// place: every step writes a new copy with the same `id` and a later `updatedAt`. Its JSON form is the stored
/// format of the cleaning history.
struct SpaceCleaningRecord
{
    /// The general refusal of `validated()`, and the refusal of a broken isolation location.
    static constexpr std::string_view kInvalidRecordMessage = "空间清理记录无效，原记录已保留。";
    static constexpr std::string_view kInvalidIsolationMessage = "隔离位置记录无效，未操作文件。";
    static constexpr std::string_view kPreparedExplanation = "正在核验所选项目。";

    /// Format version; 1 is the only valid value.
    std::int64_t schema = 1;
    /// Also names the item's isolation folder.
    Uuid id;
    /// Shared by the records of one confirmation.
    Uuid operationID;
    SpaceCleaningCandidate candidate;
    SpaceCleaningMethod method = SpaceCleaningMethod::trash;
    SpaceCleaningRecordState state = SpaceCleaningRecordState::prepared;
    Date createdAt;
    Date updatedAt;
    /// Where the item is now: inside its isolation folder, or where the Trash move put it.
    std::optional<SpaceCleaningURL> locationURL;
    /// The Trash location the item had when a purge started.
    std::optional<SpaceCleaningURL> previousTrashURL;
    /// The isolation folder created beside the item.
    std::optional<SpaceCleaningURL> isolationURL;
    /// Where the item was put back.
    std::optional<SpaceCleaningURL> restoredURL;
    std::optional<SpaceCleaningTreeProof> proof;
    /// The Chinese sentence shown for the current state.
    std::string explanation;

    /// A new record in `prepared`, created and updated at `at`, without locations or proof.
    static SpaceCleaningRecord make(const Uuid &id, const Uuid &operationID, SpaceCleaningCandidate candidate,
                                    SpaceCleaningMethod method, Date at);

    /// The record unchanged when it obeys every rule; otherwise throws `SpaceCleaningFilesystem::Failure` with
    /// the first broken rule's message. Every reader and writer of the history applies it.
    const SpaceCleaningRecord &validated() const;
    /// Trashed, with a valid proof and a location: the only records restore and purge act on.
    bool canRestore() const;
    /// Where the item came from.
    const SpaceCleaningURL &originalURL() const { return candidate.url; }

    static SpaceCleaningRecord fromJson(const Json &json, const std::string &path);
    /// The stored form of the history's snapshot, journal and archive: the keys in the order of the fields above,
    /// absent optional fields left out (the candidate inside keeps its own sorted form). Readers take any order.
    OrderedJson toOrderedJson() const;
    Json toJson() const { return Json(toOrderedJson()); }

    friend bool operator==(const SpaceCleaningRecord &, const SpaceCleaningRecord &) = default;
};

} // namespace ZazovoruVoda
