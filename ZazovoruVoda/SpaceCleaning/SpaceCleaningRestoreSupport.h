#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystem.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransactionSteps.h"

#include <exception>
#include <functional>
#include <string>

namespace ZazovoruVoda::SpaceCleaningTransaction {

/// Small rules shared by restore, purge and reconciliation; internal to them.

/// The record passes its validator, may be restored and has a Trash location.
bool isActionable(const SpaceCleaningRecord &record);
/// The sentence an error carries.
std::string describe(const std::exception &error);
/// A save whose failure changes nothing: used where only an explanation changes and the state stays as stored.
void saveIgnoringFailure(const SpaceCleaningRecord &record,
                         const std::function<void(const SpaceCleaningRecord &)> &persist);
/// Calls `departed` with the item's former Trash place, swallowing anything it throws: the record's outcome is
/// already decided and saved by then.
void announceDeparture(const std::function<void(const SpaceCleaningURL &)> &departed, const SpaceCleaningURL &trashURL);
/// A package cache or personal file at a known location that allows development names: its development content is
/// what it holds, not a reason to keep it.
bool allowsDevelopmentContent(const SpaceCleaningCandidate &candidate);

} // namespace ZazovoruVoda::SpaceCleaningTransaction
