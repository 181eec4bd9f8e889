#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestoreSupport.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningKnownLocation.h"

#include <cerrno>

namespace ZazovoruVoda::SpaceCleaningTransaction {

bool isActionable(const SpaceCleaningRecord &record)
{
    try {
        record.validated();
    } catch (const SpaceCleaningFilesystem::Failure &) {
        return false;
    }
    return record.canRestore() && record.locationURL.has_value();
}

std::string describe(const std::exception &error)
{
    return error.what();
}

void saveIgnoringFailure(const SpaceCleaningRecord &record,
                         const std::function<void(const SpaceCleaningRecord &)> &persist)
{
    try {
        persist(record);
    } catch (const std::exception &) {
        // The stored record keeps its state; only the new explanation is lost, and it is shown from the result.
    }
}

void announceDeparture(const std::function<void(const SpaceCleaningURL &)> &departed, const SpaceCleaningURL &trashURL)
{
    if (!departed)
        return;
    try {
        departed(trashURL);
    } catch (const std::exception &) {
        // A stale Trash entry is harmless: listing tools skip entries whose item is gone.
    }
}

bool allowsDevelopmentContent(const SpaceCleaningCandidate &candidate)
{
    return (candidate.kind == SpaceCleaningKind::packageCache || candidate.kind == SpaceCleaningKind::personalFile) &&
           SpaceCleaningKnownLocation::allowsDevelopmentNamesAt(candidate.url);
}

} // namespace ZazovoruVoda::SpaceCleaningTransaction
