#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileOperating.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningMethod.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransactionSteps.h"

#include <functional>
#include <optional>
#include <string>

/// The clean of one confirmed candidate: re-checked against the disk, its intent recorded, moved by an exclusive
/// rename into a private isolation folder beside it, proven unchanged there, then moved to the Trash or deleted.
/// Every step is saved before the next one runs, so a record found later always says where the item is.
///
/// Crash seam: only errors derived from `std::exception` are caught (a failed step, a failed save). Anything else
/// thrown by `persist` (a test's `struct SimulatedCrash {}`) propagates out of `execute` untouched, as a crash at that
/// save would stop the program: the disk and the last persisted record are left exactly as they were at that point.
namespace ZazovoruVoda::SpaceCleaningTransaction {

/// The caller's full re-check of the candidate against a fresh scan context; a sentence refuses the item.
using PolicyCheck = std::function<std::optional<std::string>(const SpaceCleaningCandidate &)>;
/// The caller's check that the object now at the URL may still be processed (running applications, protection).
using ActivityCheck =
    std::function<std::optional<std::string>(const SpaceCleaningCandidate &, const SpaceCleaningURL &)>;

/// Processes one candidate and returns the last record written (or the record whose save failed). Never throws a
/// `std::exception`: every refusal and failure is a record. A candidate with a simulator device takes
/// `deleteSimulatorDevice`. The closures are only used during the call.
SpaceCleaningRecord execute(const SpaceCleaningCandidate &candidate, const Uuid &operationID,
                            SpaceCleaningMethod method, bool permanentConfirmed, SpaceCleaningFileOperating &mover,
                            const CancellationCheck &isCancelled, const PolicyCheck &validatePolicy,
                            const ActivityCheck &validateActivity, const Persist &persist,
                            const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());

/// The simulator branch of `execute`: deletes the device through `mover.deleteSimulator`, always as a permanent
/// deletion whatever `method` asks, after recording the intent; verifies the folder is gone afterwards.
SpaceCleaningRecord
deleteSimulatorDevice(const SpaceCleaningCandidate &candidate, const Uuid &operationID, bool permanentConfirmed,
                      SpaceCleaningFileOperating &mover, const CancellationCheck &isCancelled,
                      const PolicyCheck &validatePolicy, const ActivityCheck &validateActivity, const Persist &persist,
                      const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());

} // namespace ZazovoruVoda::SpaceCleaningTransaction
