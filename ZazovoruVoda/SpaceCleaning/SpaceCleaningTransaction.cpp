/*
 * Takes one candidate through refusal checks, a proof in place, a saved intent, a rename into a
 * sibling isolation folder, a second verification there, and then the Trash or deletion. `execute`
 * drives that order and passes a single record along; its proof and locations are filled in before
 * the rename, so the error path can look where the item may have ended up. Refusals end in a
 * finished record, while errors arrive as exceptions and go to `handleFailure`. Candidates with a
 * simulator branch off to `deleteSimulatorDevice` at the start.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransaction.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningBuildOutputs.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDevelopmentPolicy.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemMetadataWalk.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningKnownLocation.h"

#include <exception>

namespace ZazovoruVoda::SpaceCleaningTransaction {

namespace {

using SpaceCleaningFilesystem::Failure;
using State = SpaceCleaningRecordState;

/// A build output touched within this many seconds is still in use by its tools.
constexpr double kRecentBuildSeconds = 604'800;

/// Returned by a step that ended the clean before the item moved.
struct Finished
{
    // The struct has no `std::exception` base, so a refusal thrown with it bypasses
    // `handleFailure` and its record is returned as it stands.
    SpaceCleaningRecord record;
};

/// The ancestors hold and the object at the candidate's URL is exactly the one the scan saw.
bool itemUnchanged(const SpaceCleaningCandidate &candidate, const SpaceCleaningSystemCalls &calls)
{
    // Ancestors come first: if a parent was swapped, the same path could lead to another place.
    if (!ancestorsUnchanged(candidate, calls))
        return false;
    const auto current = SpaceCleaningFilesystem::identity(candidate.url, calls);
    // A missing identity counts as changed, so an item that cannot be identified is never moved.
    return current && *current == candidate.identity;
}

/// The record after a failed step: rolled back when the item may have reached its recorded place, otherwise
/// `failed`/`cancelled` when the original is still verifiable, `needsReview` when nothing can be confirmed.
SpaceCleaningRecord handleFailure(SpaceCleaningRecord record, const std::exception &error,
                                  const CancellationCheck &isCancelled, const Persist &persist,
                                  const SpaceCleaningSystemCalls &calls)
{
    const std::string description = error.what();
    // `locationURL` is set before the rename, so on its own it does not prove a move; only an
    // object found there starts a rollback. If creating the isolation folder fails, for example,
    // nothing is there yet and the code below decides.
    if (record.locationURL && SpaceCleaningFilesystem::identity(*record.locationURL, calls))
        return rollBack(std::move(record), description, persist, calls);

    // A failed rename can leave the new isolation folder behind with nothing in it.
    if (record.isolationURL)
        SpaceCleaningFilesystem::removeIsolationDirectoryIfEmpty(*record.isolationURL, calls);
    if (itemUnchanged(record.candidate, calls))
        return finish(std::move(record), isCancelled() ? State::cancelled : State::failed,
                      description + " 原项目仍可核验，未记为清理成功。", persist);
    // The item is neither at its recorded place nor verifiable at its original one, so the record
    // claims no outcome.
    return finish(std::move(record), State::needsReview,
                  description + " 无法确认当前位置，请在文件管理器中核对；未重复处理。", persist);
}

/// The checks before anything beyond status is read. Returns the record when the item is refused, and sets
/// `isBuildOutput` for a bulk-verified item.
std::optional<SpaceCleaningRecord> refuseBeforeProof(const SpaceCleaningRecord &record, SpaceCleaningMethod method,
                                                     bool permanentConfirmed, const CancellationCheck &isCancelled,
                                                     const PolicyCheck &validatePolicy,
                                                     const ActivityCheck &validateActivity, const Persist &persist,
                                                     bool &isBuildOutput, const SpaceCleaningSystemCalls &calls)
{
    const SpaceCleaningCandidate &candidate = record.candidate;
    if (isCancelled())
        return finish(record, State::cancelled, "已取消，未处理项目。", persist);
    if (method == SpaceCleaningMethod::permanent && !permanentConfirmed)
        return finish(record, State::skipped, "永久删除尚未明确确认，未处理项目。", persist);
    // A fresh lookup without the scan's identity: the tree around the item may have gained a repository since.
    if (SpaceCleaningDevelopmentPolicy::Lookup().reason(candidate.url))
        return finish(record, State::skipped, "开发环境或版本资料保持保护，未处理内部文件。", persist);
    if (candidate.group == SpaceCleaningGroup::protected_ || !candidate.sizeIsComplete ||
        !itemUnchanged(candidate, calls))
        return finish(record, State::skipped, "项目受保护、未完整扫描，或文件与父目录身份已变化。", persist);
    // An unset flag counts as false. `isBuildOutput` is assigned only in this branch, so
    // content-verified items keep the caller's initial false.
    if (candidate.isBulkVerified.value_or(false)) {
        isBuildOutput = SpaceCleaningBuildOutputs::kind(candidate.url).has_value();
        // Kind and location must both match: a `derivedData` item that is neither a build output
        // nor a compiler cache is skipped, even if `isBulkItem` would accept its URL.
        const bool bulkCache = (candidate.kind == SpaceCleaningKind::packageCache &&
                                SpaceCleaningKnownLocation::isBulkItem(candidate.url)) ||
                               (candidate.kind == SpaceCleaningKind::derivedData &&
                                SpaceCleaningBuildOutputs::isCompilerCache(candidate.url));
        if (!isBuildOutput && !bulkCache)
            return finish(record, State::skipped, "整体核验仅用于已识别的构建产物与大型缓存，未处理项目。", persist);
    }
    if (auto refusal = validatePolicy(candidate))
        return finish(record, State::skipped, *refusal, persist);
    // Asked here about the original URL; `execute` asks again about the isolated one after the
    // move.
    if (auto refusal = validateActivity(candidate, candidate.url))
        return finish(record, State::skipped, *refusal, persist);
    return std::nullopt;
}

/// Takes the proof of the item in place. Throws a `Finished` record for a refusal, a `Failure` for a failed walk.
SpaceCleaningFilesystem::Snapshot proveInPlace(const SpaceCleaningRecord &record, bool isBuildOutput,
                                               const CancellationCheck &isCancelled, const Persist &persist,
                                               const SpaceCleaningSystemCalls &calls)
{
    const SpaceCleaningCandidate &candidate = record.candidate;
    if (candidate.isBulkVerified.value_or(false)) {
        // Bulk items are proven from metadata, under their own entry limit; the other items below
        // go through the content snapshot.
        auto proof = SpaceCleaningFilesystem::metadataSnapshot(candidate.url, candidate.identity, false,
                                                               SpaceCleaningTreeProof::kMaximumMetadataEntries, nullptr,
                                                               isCancelled, calls);
        if (proof.containsReleaseContent)
            throw Finished{
                finish(record, State::skipped, "目录中包含安装包、Xcode 归档或发布档案，保留整个目录。", persist)};
        // 604,800 seconds are 7 days. With now at 2,000,000,000 the limit is 1,999,395,200: a file
        // changed at 1,999,500,000 keeps the whole folder, one changed exactly at the limit does
        // not.
        const double recentLimit = Date::now().unixSeconds() - kRecentBuildSeconds;
        // Bulk caches are exempt from the age rule; only build outputs are held back by a recent
        // change.
        if (isBuildOutput && static_cast<double>(proof.latestFileModification) > recentLimit)
            throw Finished{finish(record, State::skipped, "最近 7 天内仍有构建或测试，已保留。", persist)};
        return proof;
    }

    auto proof =
        SpaceCleaningFilesystem::snapshot(candidate.url, candidate.identity, false,
                                          SpaceCleaningTreeProof::kMaximumContentEntries, nullptr, isCancelled, calls);
    // Both the kind and the location must allow development names. A personal file anywhere else
    // still has its nodes checked against the policy.
    const bool namesAllowed =
        (candidate.kind == SpaceCleaningKind::packageCache || candidate.kind == SpaceCleaningKind::personalFile) &&
        SpaceCleaningKnownLocation::allowsDevelopmentNamesAt(candidate.url);
    if (!namesAllowed) {
        if (auto refusal = SpaceCleaningDevelopmentPolicy::reasonForSnapshot(proof.nodes))
            throw Finished{finish(record, State::skipped, *refusal, persist)};
    }
    return proof;
}

/// Works on the caller's record, so that a failure thrown from here is handled with the locations saved so far.
SpaceCleaningRecord moveToTrash(SpaceCleaningRecord &record, const SpaceCleaningFilesystem::Snapshot &inPlace,
                                SpaceCleaningFileOperating &mover, const Persist &persist,
                                const SpaceCleaningSystemCalls &calls)
{
    // Until this call returns, the record still names the isolated item, so an error thrown by the
    // mover makes `handleFailure` look there first.
    const SpaceCleaningURL trashed = mover.moveToTrash(*record.locationURL);
    // Checked before `locationURL` is overwritten, so an unusable answer cannot replace the last
    // known place.
    if (!trashed.isFileURL() || trashed.path().empty())
        throw Failure("系统未返回可核验的废纸篓位置。");
    // Saved before verification: if the proof does not hold, the rollback starts from the Trash
    // and not from the emptied isolation folder.
    record.locationURL = trashed;
    saveCopy(record, persist);

    verifyProofSettled(record, trashed, inPlace.lease, calls);
    record.state = State::trashed;
    record.explanation = record.proof->metadataOnly.value_or(false)
                             ? "已移到废纸篓，整个文件夹的身份、文件数量、大小与修改时间核验一致。"
                             : "已移到废纸篓，完整项目身份和内容核验一致。";
    // A result that cannot be saved is undone, since the stored record would otherwise still
    // describe the item as isolated.
    try {
        saveCopy(record, persist);
    } catch (const std::exception &) {
        return rollBack(record, "移动结果未能保存。", persist, calls);
    }
    // Runs only once the result is saved, because a rollback from the Trash may still need the
    // record's isolation details.
    if (record.isolationURL)
        SpaceCleaningFilesystem::removeIsolationDirectoryIfEmpty(*record.isolationURL, calls);
    return record;
}

} // namespace

SpaceCleaningRecord execute(const SpaceCleaningCandidate &candidate, const Uuid &operationID,
                            SpaceCleaningMethod method, bool permanentConfirmed, SpaceCleaningFileOperating &mover,
                            const CancellationCheck &isCancelled, const PolicyCheck &validatePolicy,
                            const ActivityCheck &validateActivity, const Persist &persist,
                            const SpaceCleaningSystemCalls &calls)
{
    // Branches before the defaults below are built, so the simulator path receives the closures as
    // given and tests for empty ones itself.
    if (candidate.simulator)
        return deleteSimulatorDevice(candidate, operationID, permanentConfirmed, mover, isCancelled, validatePolicy,
                                     validateActivity, persist, calls);

    // Calling an empty `std::function` throws, so missing checks become ones that never cancel and
    // never refuse.
    const CancellationCheck cancelled = isCancelled ? isCancelled : CancellationCheck([] { return false; });
    const PolicyCheck policy =
        validatePolicy ? validatePolicy : PolicyCheck([](const auto &) { return std::optional<std::string>(); });
    const ActivityCheck activity =
        validateActivity ? validateActivity
                         : ActivityCheck([](const auto &, const auto &) { return std::optional<std::string>(); });

    SpaceCleaningRecord record = SpaceCleaningRecord::make(Uuid::random(), operationID, candidate, method, Date::now());
    bool isBuildOutput = false;
    if (auto refused = refuseBeforeProof(record, method, permanentConfirmed, cancelled, policy, activity, persist,
                                         isBuildOutput, calls))
        return std::move(*refused);

    try {
        // Kept for the whole block: its lease is used again when the item is verified in isolation
        // and in the Trash.
        const SpaceCleaningFilesystem::Snapshot inPlace =
            proveInPlace(record, isBuildOutput, cancelled, persist, calls);

        // The walk can take a while, so its result counts only if the item is still the same
        // afterwards. No location is recorded yet, so this failure ends as cancelled or failed for
        // an unchanged item and as `needsReview` for a changed one.
        if (cancelled() || !itemUnchanged(candidate, calls))
            throw Failure("内容核验后项目或父目录已变化。");
        if (auto refusal = policy(candidate))
            throw Failure(*refusal);

        // The folder sits beside the item and its name ends in the record's id, so `/a/b/Cache` is
        // headed for `/a/b/<prefix><id>/Cache`. The shared parent keeps the move a short rename,
        // and the id ties the folder to its record.
        const SpaceCleaningURL isolation = candidate.url.deletingLastPathComponent().appendingPathComponent(
            std::string(SpaceCleaningFilesystem::kIsolationPrefix) + record.id.text(), true);
        record.proof = inPlace.proof;
        record.isolationURL = isolation;
        record.locationURL = isolation.appendingPathComponent(candidate.url.lastPathComponent(), candidate.isDirectory);
        record.explanation = "已记录处理意图，正在隔离并复核所选项目。";
        // The intent has to be stored before the disk is touched; after an interruption it is what
        // tells where the item may be.
        saveCopy(record, persist);

        if (cancelled())
            return finish(std::move(record), State::cancelled, "已取消，未移动项目。", persist);
        // Saving leaves another gap in which the item can change. Nothing has been created yet, so
        // a plain skip is enough.
        if (!itemUnchanged(candidate, calls))
            return finish(std::move(record), State::skipped, "意图保存后项目或父目录已变化，未移动项目。", persist);
        if (auto refusal = policy(candidate))
            return finish(std::move(record), State::skipped, *refusal, persist);

        SpaceCleaningFilesystem::createIsolationDirectory(isolation, candidate, calls);
        // Last comparison before the rename. From here on a refusal must also remove the isolation
        // folder just created.
        if (!itemUnchanged(candidate, calls)) {
            SpaceCleaningFilesystem::removeIsolationDirectoryIfEmpty(isolation, calls);
            return finish(std::move(record), State::skipped, "隔离前项目或父目录已变化，未移动项目。", persist);
        }
        SpaceCleaningFilesystem::moveItem(candidate.url, *record.locationURL, candidate.identity, calls);
        // Set only after the rename succeeded. If this save fails, the item is found at
        // `locationURL` and rolled back.
        record.state = State::isolated;
        saveCopy(record, persist);

        // The permanent deletion needs node identities taken after the rename (it changed the item's status-change
        // time), so a content item is deleted by the snapshot of its re-verification in isolation.
        std::optional<SpaceCleaningFilesystem::Snapshot> reverified;
        // When the snapshot carries `verifiedObjects`, only the moved object itself is compared
        // here, and the in-place snapshot also serves the deletion.
        if (inPlace.verifiedObjects) {
            const auto current = SpaceCleaningFilesystem::identity(*record.locationURL, calls);
            if (!current || !isSameObject(*current, candidate.identity))
                throw Failure("隔离后项目身份核验未通过。");
        } else {
            reverified = verifyProof(record, *record.locationURL, cancelled, inPlace.lease, calls);
        }
        // A reference is enough: both snapshots outlive the deletion below.
        const SpaceCleaningFilesystem::Snapshot &isolated = reverified ? *reverified : inPlace;

        // The item has left its original place, so cancelling now means a rollback, not just a
        // finished record.
        if (cancelled())
            return rollBack(std::move(record), "已取消。", persist, calls);
        // Something may have started using the item since the first activity check, so it is asked
        // again with the new location.
        if (auto refusal = activity(candidate, *record.locationURL))
            return rollBack(std::move(record), *refusal, persist, calls);

        if (method == SpaceCleaningMethod::permanent) {
            // Takes the location from the record passed in, because `record` itself is handed over
            // with `std::move` in the same call.
            const UsageCheck lastCheck = [&](const SpaceCleaningRecord &deleting) {
                return activity(candidate, *deleting.locationURL);
            };
            return deleteIsolated(std::move(record), isolated, cancelled, lastCheck, persist, calls);
        }
        return moveToTrash(record, inPlace, mover, persist, calls);
    } catch (Finished &finished) {
        // Thrown only by `proveInPlace`, before any move, so there is nothing to undo.
        return std::move(finished.record);
    } catch (const std::exception &error) {
        return handleFailure(std::move(record), error, cancelled, persist, calls);
    }
}

} // namespace ZazovoruVoda::SpaceCleaningTransaction
