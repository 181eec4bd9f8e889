#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystem.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestoreConflict.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransaction.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransactionSteps.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

namespace SpaceCleaningTransaction {

/// Called once an item has verifiably left its place in the Trash for good (restored, or permanently deleted), with
/// the place it had there. The Linux Trash keeps a separate info file per item that must go with it; the core never
/// fails an operation over that bookkeeping, so this is only ever best-effort and runs after the record's outcome is
/// decided (and saved).
using TrashDeparture = std::function<void(const SpaceCleaningURL &trashURL)>;

/// The "（已恢复）" name number `n` (1 to 1,000) for an item called `name`: "report.pdf" gives "report（已恢复）.pdf"
/// for 1 and "report（已恢复 2）.pdf" for 2; a name without an extension gets the suffix at its end.
std::string restoreName(std::string_view name, int n);
/// The first restore name beside `target` that is certainly free (its status read fails with no-such-file). Fails
/// with "无法找到空闲的恢复名称，未覆盖现有项目。" when all 1,000 are taken.
SpaceCleaningURL freeRestoreURL(const SpaceCleaningURL &target,
                                const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());

/// Moves a trashed item back to where it came from, or beside it under a free restore name (`rename`), never over
/// an existing name and never deleting anything. The item is re-proven in the Trash before and after the intent is
/// saved, and at its new place after the move. Returns the last record written (or whose save failed); never throws
/// a `std::exception`. An exception that is not a `std::exception` (a test's simulated crash) thrown by `persist`
/// passes through untouched, leaving the disk as it was at that save.
SpaceCleaningRecord restore(const SpaceCleaningRecord &record, SpaceCleaningRestoreConflict conflict,
                            const SpaceCleaningFilesystem::CancellationCheck &isCancelled,
                            const PolicyCheck &validatePolicy, const Persist &persist,
                            const TrashDeparture &departed = {},
                            const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());

/// Deletes a trashed item for good: it is proven in the Trash, moved into a private isolation folder inside the
/// Trash's folder, proven again there and only then removed entry by entry. Outcomes that leave the item in the
/// Trash return the input record with a new state and explanation. Same error and crash contract as `restore`.
SpaceCleaningRecord purge(const SpaceCleaningRecord &record, bool permanentConfirmed,
                          const SpaceCleaningFilesystem::CancellationCheck &isCancelled,
                          const PolicyCheck &validatePolicy, const Persist &persist,
                          const TrashDeparture &departed = {},
                          const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());

} // namespace SpaceCleaningTransaction

} // namespace ZazovoruVoda
