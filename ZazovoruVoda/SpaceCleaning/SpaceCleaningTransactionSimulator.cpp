/*
 * Deletes a simulator device in place through the mover, with no isolation folder and no rollback,
 * so every refusal has to happen before the intent is saved. Eligibility is tested on both sides
 * of the caller's checks. After the deletion call the folder on disk decides the final state: gone
 * means deleted, untouched after an error means failed, and anything else needs review.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransaction.h"

#include <exception>

namespace ZazovoruVoda::SpaceCleaningTransaction {

namespace {

using State = SpaceCleaningRecordState;

/// The folder is exactly the one scanned and still describes the same device.
bool deviceUntouched(const SpaceCleaningCandidate &candidate, const SpaceCleaningSystemCalls &calls)
{
    const auto current = SpaceCleaningFilesystem::identity(candidate.url, calls);
    if (!current || *current != candidate.identity)
        return false;
    // The folder can keep its identity while the device changes, so its description must also
    // equal the scanned one. `candidate.simulator` must be set here.
    const auto described = SpaceCleaningSimulators::device(candidate.url);
    return described && *described == *candidate.simulator;
}

/// Only a shut-down, completely measured, unprotected device whose folder and ancestors are unchanged.
bool isEligible(const SpaceCleaningCandidate &candidate, const SpaceCleaningSystemCalls &calls)
{
    // Order matters: `isShutdown` reads the scanned state, which is current only because
    // `deviceUntouched` has just matched it with the disk.
    return candidate.group != SpaceCleaningGroup::protected_ && candidate.sizeIsComplete &&
           ancestorsUnchanged(candidate, calls) && deviceUntouched(candidate, calls) &&
           candidate.simulator->isShutdown();
}

} // namespace

SpaceCleaningRecord deleteSimulatorDevice(const SpaceCleaningCandidate &candidate, const Uuid &operationID,
                                          bool permanentConfirmed, SpaceCleaningFileOperating &mover,
                                          const CancellationCheck &isCancelled, const PolicyCheck &validatePolicy,
                                          const ActivityCheck &validateActivity, const Persist &persist,
                                          const SpaceCleaningSystemCalls &calls)
{
    // A device cannot go to the Trash: whatever the user chose, its record is a permanent deletion.
    SpaceCleaningRecord record =
        SpaceCleaningRecord::make(Uuid::random(), operationID, candidate, SpaceCleaningMethod::permanent, Date::now());
    // The closure may be empty, which counts as not cancelled.
    const auto cancelled = [&] { return isCancelled && isCancelled(); };
    // Must come before `isEligible`, which dereferences the simulator.
    if (!candidate.simulator)
        return finish(std::move(record), State::skipped,
                      "模拟器在扫描后被使用、状态已变化或受保护，未删除；请重新扫描。", persist);

    if (cancelled())
        return finish(std::move(record), State::cancelled, "已取消，未处理项目。", persist);
    if (!permanentConfirmed)
        return finish(std::move(record), State::skipped, "模拟器不能移入废纸篓，删除前需要确认无法恢复；未处理。",
                      persist);
    if (!isEligible(candidate, calls))
        return finish(std::move(record), State::skipped,
                      "模拟器在扫描后被使用、状态已变化或受保护，未删除；请重新扫描。", persist);
    if (validatePolicy) {
        if (auto refusal = validatePolicy(candidate))
            return finish(std::move(record), State::skipped, *refusal, persist);
    }
    if (validateActivity) {
        if (auto refusal = validateActivity(candidate, candidate.url))
            return finish(std::move(record), State::skipped, *refusal, persist);
    }
    if (cancelled())
        return finish(std::move(record), State::cancelled, "已取消，未删除模拟器。", persist);
    // The caller's checks take time in which the device could be started or changed, so
    // eligibility is tested again right before the intent.
    if (!isEligible(candidate, calls))
        return finish(std::move(record), State::skipped, "核验期间模拟器状态已变化，未删除；请重新扫描。", persist);

    // Built from the values of the scan that were just confirmed, without walking the folder
    // again.
    record.proof = SpaceCleaningSimulators::proof(*candidate.simulator, candidate.identity, candidate.logicalBytes);
    record.locationURL = candidate.url;
    record.state = State::deleting;
    record.explanation = "已记录不可恢复的删除意图，正在通过 Xcode 的 simctl 删除模拟器。";
    try {
        saveCopy(record, persist);
    } catch (const std::exception &error) {
        // Nothing has been deleted, so the proof and location are cleared and the failed record
        // does not point to a deletion under way.
        record.proof.reset();
        record.locationURL.reset();
        return finish(std::move(record), State::failed, std::string("删除意图未能保存，未删除模拟器：") + error.what(),
                      persist);
    }

    try {
        mover.deleteSimulator(candidate.simulator->udid);
    } catch (const std::exception &error) {
        // An error does not prove that nothing happened. Only an identical folder and description
        // count as failed; a partly removed device goes to review.
        if (deviceUntouched(candidate, calls))
            return finish(std::move(record), State::failed,
                          std::string("模拟器未删除，原设备保持不变：") + error.what(), persist);
        return finish(std::move(record), State::needsReview,
                      std::string("模拟器删除未确认完成，请在 Xcode 的「设备与模拟器」窗口中核对：") + error.what(),
                      persist);
    }

    // A call that returns normally is not taken as proof: the record says deleted only when the
    // folder's location is free.
    if (isLocationFree(candidate.url, calls))
        return finish(std::move(record), State::deleted, "已通过 Xcode 的 simctl 删除模拟器，不经过废纸篓，无法恢复。",
                      persist);
    return finish(std::move(record), State::needsReview,
                  "simctl 报告已删除，但设备文件夹仍在；请在 Xcode 的「设备与模拟器」窗口中核对。", persist);
}

} // namespace ZazovoruVoda::SpaceCleaningTransaction
