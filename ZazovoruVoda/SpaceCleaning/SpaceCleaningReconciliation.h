#pragma once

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

/// A Trash clean that ended in review while the item was already out of its isolation folder (where the Trash move
/// puts it): the record may be brought back to `trashed` by a full re-proof of the Trash item.
bool canReverify(const SpaceCleaningRecord &record);

} // namespace ZazovoruVoda::SpaceCleaningTransaction
