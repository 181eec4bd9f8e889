#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileOperating.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystem.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"

namespace ZazovoruVoda::SpaceCleaningTransaction {

/// Settles a record that a crash, a forced quit or a power cut left unfinished, or whose Trash item may have gone,
/// by comparing it with the disk: returns the record that describes the truth (a new state, explanation and
/// `updatedAt`), or the input unchanged. Only reads: it never moves, restores or deletes anything, never continues
/// an interrupted operation and never presumes one succeeded unless the result is proven on disk. Saving the
/// result is the caller's. A cancellation noticed at any point returns the input unchanged.
SpaceCleaningRecord reconcile(const SpaceCleaningRecord &record,
                              const SpaceCleaningFilesystem::CancellationCheck &isCancelled,
                              const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());

/// What the program's start does with an unfinished record: `reconcile`, after the one repair it may make. An item
/// that a clean killed after its isolation move left whole in its isolation folder (`mayHoldIsolatedItem`) goes back
/// to its place when that place is free and its folders are still the recorded ones, and the emptied isolation
/// folder and the Trash's records of a move into the Trash that never happened go too; where the place is taken,
/// the item stays there under the record, whose explanation names where. An item whose move into the Trash was done
/// but not yet recorded is found in `trash` by its own place and proven. Never continues the clean itself. A
/// cancellation noticed before anything moved returns the input unchanged.
SpaceCleaningRecord settleAtStart(const SpaceCleaningRecord &record,
                                  const SpaceCleaningFilesystem::CancellationCheck &isCancelled,
                                  SpaceCleaningFileOperating &trash,
                                  const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());

/// A record whose item an unfinished clean left in its isolation folder, its last save being the isolation itself.
bool mayHoldIsolatedItem(const SpaceCleaningRecord &record);

/// A Trash clean that ended in review while the item was already out of its isolation folder (where the Trash move
/// puts it): the record may be brought back to `trashed` by a full re-proof of the Trash item.
bool canReverify(const SpaceCleaningRecord &record);

} // namespace ZazovoruVoda::SpaceCleaningTransaction
