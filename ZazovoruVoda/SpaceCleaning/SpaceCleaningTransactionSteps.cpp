/*
 * Carries an item through the late stages of a cleaning: checking it against the proof in its
 * record, moving it back, or deleting it from isolation. Both verifyProof forms share verify,
 * which takes a fresh snapshot and compares it with the stored proof; deleteIsolated needs such a
 * snapshot to know what it may remove. rollBack and deleteIsolated take the record by value and
 * return the updated one, saving it through the caller's persist function. A doubtful outcome ends
 * as needsReview rather than as success.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransactionSteps.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemMetadataWalk.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemRemoval.h"

#include <algorithm>
#include <cerrno>
#include <exception>

namespace ZazovoruVoda::SpaceCleaningTransaction {

namespace {

using SpaceCleaningFilesystem::Failure;

// Calling an empty std::function throws bad_function_call, so an empty check is replaced by one
// that answers false. The result refers to the argument or to the static, so the argument must
// outlive its use.
const CancellationCheck &orNever(const CancellationCheck &isCancelled)
{
    static const CancellationCheck never = [] { return false; };
    return isCancelled ? isCancelled : never;
}

std::string describe(const std::exception &error)
{
    return error.what();
}

void touch(SpaceCleaningRecord &record)
{
    // Never earlier than the last save, so a record's copies stay ordered even if the wall clock steps back.
    record.updatedAt = std::max(Date::now(), record.updatedAt);
}

// A null isCancelled selects the walks that run to the end, while a pointer to an empty check
// still takes the cancellable path with a check that answers false.
SpaceCleaningFilesystem::Snapshot verify(const SpaceCleaningRecord &record, const SpaceCleaningURL &url,
                                         const CancellationCheck *isCancelled, LeaseHandle lease,
                                         const SpaceCleaningSystemCalls &calls)
{
    if (!record.proof || !record.proof->isValid())
        throw Failure(std::string(kMissingProofMessage));
    const SpaceCleaningTreeProof &proof = *record.proof;
    SpaceCleaningFilesystem::Snapshot current;
    if (proof.metadataOnly.value_or(false)) {
        // An empty check makes the metadata walk run to the end without polling.
        const CancellationCheck none;
        current = SpaceCleaningFilesystem::metadataSnapshot(
            url, proof.rootIdentity, true, SpaceCleaningTreeProof::kMaximumMetadataEntries, std::move(lease),
            isCancelled ? orNever(*isCancelled) : none, calls);
    } else if (isCancelled) {
        current = SpaceCleaningFilesystem::snapshot(url, proof.rootIdentity, true,
                                                    SpaceCleaningTreeProof::kMaximumContentEntries, std::move(lease),
                                                    orNever(*isCancelled), calls);
    } else {
        current = SpaceCleaningFilesystem::snapshot(
            url, proof.rootIdentity, true, SpaceCleaningTreeProof::kMaximumContentEntries, std::move(lease), calls);
    }
    if (!proof.matches(current.proof))
        throw Failure(std::string(kProofMismatchMessage));
    return current;
}

} // namespace

bool isSameObject(const SpaceCleaningFileIdentity &current, const SpaceCleaningFileIdentity &expected)
{
    return current.matchesMovedResource(expected);
}

bool isProofRootMatch(const SpaceCleaningFileIdentity &current, const SpaceCleaningFileIdentity &expected)
{
    return SpaceCleaningTreeProof::isProofRootMatch(current, expected);
}

bool isLocationFree(const SpaceCleaningURL &url, const SpaceCleaningSystemCalls &calls)
{
    if (!url.isFileURL() || url.path().empty())
        return false;
    SpaceCleaningStatus status;
    // Cleared first so that an ENOENT left by an earlier call cannot be read as the result of this
    // one.
    errno = 0;
    // Failing with another error, such as EACCES on a parent, proves nothing about the name and
    // counts as occupied.
    return calls.pathStatus(url.path(), status) != 0 && errno == ENOENT;
}

bool ancestorsUnchanged(const SpaceCleaningCandidate &candidate, const SpaceCleaningSystemCalls &calls)
{
    return SpaceCleaningFilesystem::checkAncestors(candidate, calls) ==
           SpaceCleaningFilesystem::AncestorCheck::verified;
}

void saveCopy(SpaceCleaningRecord &record, const Persist &persist)
{
    touch(record);
    persist(record);
}

SpaceCleaningRecord saveFinal(SpaceCleaningRecord record, const Persist &persist)
{
    touch(record);
    try {
        persist(record);
    } catch (const std::exception &error) {
        record.state = SpaceCleaningRecordState::needsReview;
        record.explanation += std::string(kSaveFailedSuffix) + describe(error);
    }
    return record;
}

SpaceCleaningRecord finish(SpaceCleaningRecord record, SpaceCleaningRecordState state, std::string explanation,
                           const Persist &persist)
{
    record.state = state;
    record.explanation = std::move(explanation);
    return saveFinal(std::move(record), persist);
}

SpaceCleaningFilesystem::Snapshot verifyProof(const SpaceCleaningRecord &record, const SpaceCleaningURL &url,
                                              const CancellationCheck &isCancelled, LeaseHandle lease,
                                              const SpaceCleaningSystemCalls &calls)
{
    return verify(record, url, &isCancelled, std::move(lease), calls);
}

SpaceCleaningFilesystem::Snapshot verifyProofSettled(const SpaceCleaningRecord &record, const SpaceCleaningURL &url,
                                                     LeaseHandle lease, const SpaceCleaningSystemCalls &calls)
{
    return verify(record, url, nullptr, std::move(lease), calls);
}

SpaceCleaningRecord rollBack(SpaceCleaningRecord record, std::string_view message, const Persist &persist,
                             const SpaceCleaningSystemCalls &calls)
{
    const std::string prefix(message);
    const SpaceCleaningURL &original = record.candidate.url;

    std::optional<SpaceCleaningFileIdentity> expected;
    if (record.locationURL)
        expected = SpaceCleaningFilesystem::identity(*record.locationURL, calls);
    // The tests short-circuit in this order: expected and the proof must be present before they
    // are dereferenced, and the ancestor and free-place checks run only for an item still
    // recognised as the proven one.
    const bool movable = expected && record.proof && isSameObject(*expected, record.proof->rootIdentity) &&
                         ancestorsUnchanged(record.candidate, calls) && isLocationFree(original, calls);
    if (!movable)
        return finish(std::move(record), SpaceCleaningRecordState::needsReview,
                      prefix + " 未自动覆盖或恢复项目，请在文件管理器中核对记录位置。", persist);

    try {
        SpaceCleaningFilesystem::moveItem(*record.locationURL, original, *expected, calls);
        const auto arrived = SpaceCleaningFilesystem::identity(original, calls);
        // Both ends are checked: the same object must answer at the original path and the old path
        // must be gone. A move that returned normally but fails either test ends as needsReview,
        // with locationURL kept as the place to look.
        if (!arrived || !isSameObject(*arrived, *expected) || !isLocationFree(*record.locationURL, calls))
            throw Failure("回退后身份核验未通过。");
    } catch (const std::exception &error) {
        return finish(std::move(record), SpaceCleaningRecordState::needsReview,
                      prefix + " 回退未确认完成，未覆盖其他项目：" + describe(error), persist);
    }

    // Cleared only after the arrival is confirmed; the isolation folder can be empty only once the
    // item has left it.
    record.locationURL.reset();
    if (record.isolationURL)
        SpaceCleaningFilesystem::removeIsolationDirectoryIfEmpty(*record.isolationURL, calls);
    return finish(std::move(record), SpaceCleaningRecordState::failed,
                  prefix + " 已安全回退原位置，未记为清理成功；请重新扫描。", persist);
}

SpaceCleaningRecord deleteIsolated(SpaceCleaningRecord record, const SpaceCleaningFilesystem::Snapshot &snapshot,
                                   const CancellationCheck &isCancelled, const UsageCheck &usageCheck,
                                   const Persist &persist, const SpaceCleaningSystemCalls &calls)
{
    const CancellationCheck &cancelled = orNever(isCancelled);
    if (!record.locationURL)
        return finish(std::move(record), SpaceCleaningRecordState::needsReview, "隔离位置缺失，未删除项目。", persist);
    if (cancelled())
        return finish(std::move(record), SpaceCleaningRecordState::needsReview,
                      "已停止永久删除，完整项目仍保留在记录的隔离位置。", persist);

    // Moves the captured record out, so it may run once; each use returns its result at once.
    const auto unconfirmed = [&](const std::exception &error) {
        return finish(std::move(record), SpaceCleaningRecordState::needsReview,
                      "永久删除未完整确认，部分内容可能已删除。保留记录，未记为清理成功：" + describe(error), persist);
    };

    // The intent is saved before the first removal. If the process stops midway, the history says
    // deleting instead of describing an intact item, and if this save fails the removal does not
    // start.
    record.state = SpaceCleaningRecordState::deleting;
    record.explanation = "已记录不可恢复的删除意图，正在逐项核验并删除。";
    try {
        saveCopy(record, persist);
    } catch (const std::exception &error) {
        return unconfirmed(error);
    }

    if (usageCheck) {
        // A refusal comes after the deleting state was saved, so finish has to overwrite it with
        // needsReview; nothing has been removed at this point.
        if (auto refusal = usageCheck(record))
            return finish(std::move(record), SpaceCleaningRecordState::needsReview,
                          *refusal + " 尚未永久删除；完整项目保留在记录的隔离位置。", persist);
    }

    const SpaceCleaningURL location = *record.locationURL;
    try {
        // With verifiedObjects the entry is removed by name relative to an open descriptor of its
        // parent, so the parent is first checked to be still the directory its path names. Without
        // them removeVerifiedTree works from the location and the snapshot itself.
        if (snapshot.verifiedObjects) {
            const SpaceCleaningFilesystem::Directory parent(location.deletingLastPathComponent(), calls);
            if (!parent.pathStillMatches())
                throw Failure("隔离位置发生变化。");
            SpaceCleaningFilesystem::removeMetadataEntry(parent.descriptor(), location.lastPathComponent(), cancelled,
                                                         snapshot.proof.rootIdentity.device, *snapshot.verifiedObjects,
                                                         calls);
        } else {
            SpaceCleaningFilesystem::removeVerifiedTree(location, snapshot, cancelled, calls);
        }
        // A removal that returned without an error is not enough: success needs the path to report
        // ENOENT.
        if (!isLocationFree(location, calls))
            throw Failure("项目仍存在，未确认删除完成。");
    } catch (const std::exception &error) {
        return unconfirmed(error);
    }

    record.state = SpaceCleaningRecordState::deleted;
    record.explanation = "所选完整项目已永久删除，不提供恢复。";
    try {
        // A failure here turns the state into needsReview and lets finish try one more save, even
        // though the item is gone.
        saveCopy(record, persist);
    } catch (const std::exception &error) {
        return unconfirmed(error);
    }
    // Runs after the deleted record is stored. locationURL stays in the record, unlike in
    // rollBack, which clears it.
    if (record.isolationURL)
        SpaceCleaningFilesystem::removeIsolationDirectoryIfEmpty(*record.isolationURL, calls);
    return record;
}

} // namespace ZazovoruVoda::SpaceCleaningTransaction
