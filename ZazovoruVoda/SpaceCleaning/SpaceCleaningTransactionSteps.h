#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystem.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemSnapshot.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// The steps every cleaning transaction shares (the clean, restore, purge and the settling of unfinished records):
/// re-proving an item against the proof in its record, moving an isolated or trashed item back, deleting an item
/// that sits in its isolation folder, and the rule by which a terminal record is saved.
///
/// Errors: a step catches only errors derived from `std::exception` (a failed file-system call, a failed save) and
/// turns them into records. Anything else thrown by `persist` (a test's `struct SimulatedCrash {}`) leaves the step
/// untouched, exactly as a crash at that save would, so a test can stop a transaction at any save point and then
/// look at the disk and at the last record that was persisted.
namespace ZazovoruVoda::SpaceCleaningTransaction {

/// Writes one record to the cleaning history; throws when it could not be written.
using Persist = std::function<void(const SpaceCleaningRecord &)>;
using CancellationCheck = SpaceCleaningFilesystem::CancellationCheck;
/// The last check before an irreversible deletion, given the record about to be deleted (its `locationURL` is the
/// isolated item): a sentence refuses the deletion, none lets it go ahead.
using UsageCheck = std::function<std::optional<std::string>(const SpaceCleaningRecord &)>;
using LeaseHandle = std::shared_ptr<const SpaceCleaningFilesystem::ObjectLease>;

/// Appended to an explanation when the terminal save failed.
inline constexpr std::string_view kSaveFailedSuffix = " 清理记录未能保存，自动处理已停止：";
/// The refusal of `verifyProof` for a record without a usable proof.
inline constexpr std::string_view kMissingProofMessage = "缺少原始完整内容依据，未自动处理。";
inline constexpr std::string_view kProofMismatchMessage = "项目身份或完整内容与清理记录不一致。";

/// The same object after a rename: device, inode, size, modification time, link count and file type equal.
bool isSameObject(const SpaceCleaningFileIdentity &current, const SpaceCleaningFileIdentity &expected);
/// The root of a proof: as `isSameObject`, and the permission bits equal too.
bool isProofRootMatch(const SpaceCleaningFileIdentity &current, const SpaceCleaningFileIdentity &expected);

/// True only when a status call on the path fails with "no such file": the place is certainly free.
bool isLocationFree(const SpaceCleaningURL &url,
                    const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());
/// The candidate's recorded ancestor chain still holds (an unavailable chain counts as changed).
bool ancestorsUnchanged(const SpaceCleaningCandidate &candidate,
                        const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());

/// Sets `updatedAt` to now and persists the record; a failed save is thrown to the caller.
void saveCopy(SpaceCleaningRecord &record, const Persist &persist);
/// The save rule for a terminal state: sets `updatedAt` and saves; when the save fails the record becomes
/// `needsReview` with `kSaveFailedSuffix` and the error's text appended, and is returned without another save.
SpaceCleaningRecord saveFinal(SpaceCleaningRecord record, const Persist &persist);
/// Sets state and explanation, then applies `saveFinal`.
SpaceCleaningRecord finish(SpaceCleaningRecord record, SpaceCleaningRecordState state, std::string explanation,
                           const Persist &persist);

/// Re-proves the object at `url` against `record.proof` and returns the new snapshot. Polls `isCancelled` and uses
/// the cancellable walks. Reuses `lease` when given (it must be open on the same object). Throws
/// `SpaceCleaningFilesystem::Failure`: `kMissingProofMessage` (nothing read), the walks' messages, "操作已取消。",
/// "所选项目已变化。", "核验期间项目位置已变化。" or `kProofMismatchMessage`.
SpaceCleaningFilesystem::Snapshot
verifyProof(const SpaceCleaningRecord &record, const SpaceCleaningURL &url, const CancellationCheck &isCancelled,
            LeaseHandle lease = nullptr,
            const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());
/// The same without cancellation, for steps that must run to the end once started (after the Trash move, restore,
/// purge and the settling of unfinished records).
SpaceCleaningFilesystem::Snapshot
verifyProofSettled(const SpaceCleaningRecord &record, const SpaceCleaningURL &url, LeaseHandle lease = nullptr,
                   const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());

/// Moves the item at `record.locationURL` back to the candidate's URL, only when it is still the proven object, the
/// ancestors hold and the former place is free; never reports success. Ends `failed` ("message 已安全回退原位置…")
/// when the item is verifiably back, `needsReview` otherwise; the record is saved by the save rule.
SpaceCleaningRecord rollBack(SpaceCleaningRecord record, std::string_view message, const Persist &persist,
                             const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());

/// Permanently deletes the item that sits at `record.locationURL` in its isolation folder, guided by `snapshot`
/// (the proof taken of that very item): announces `deleting`, runs `usageCheck`, removes only what the snapshot
/// proved, confirms the name is gone and ends `deleted`; anything unconfirmed ends `needsReview`.
SpaceCleaningRecord deleteIsolated(SpaceCleaningRecord record, const SpaceCleaningFilesystem::Snapshot &snapshot,
                                   const CancellationCheck &isCancelled, const UsageCheck &usageCheck,
                                   const Persist &persist,
                                   const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());

} // namespace ZazovoruVoda::SpaceCleaningTransaction
