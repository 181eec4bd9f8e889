/*
 * Passes page states straight on to the `testing()` entry of the model it is given, keeping no
 * state between calls, so everything set here lives in that model. Nothing is checked, sorted or
 * completed on the way: a caller that wants a consistent page must hand over values that fit
 * together. Arguments taken by value are moved on, so a caller passing a named object still keeps
 * its own copy.
 */
#include "QuorvelDarireri/Fixtures/SpaceCleaningPageFixture.h"

namespace QuorvelDarireri {

void SpaceCleaningPageFixture::setDisk(SpaceCleaningModel &model, const Disk &disk)
{
    model.testing().setDisk(disk);
}

void SpaceCleaningPageFixture::setScreen(SpaceCleaningModel &model, CleaningScreen screen)
{
    model.testing().setScreen(screen);
}

void SpaceCleaningPageFixture::setOperationDestination(SpaceCleaningModel &model, CleaningScreen screen)
{
    model.testing().setOperationDestination(screen);
}

void SpaceCleaningPageFixture::setSelectedIDs(SpaceCleaningModel &model, CleaningIDSet ids)
{
    model.testing().setSelectedIDs(std::move(ids));
}

void SpaceCleaningPageFixture::setDialog(SpaceCleaningModel &model, std::optional<CleaningDialog> dialog)
{
    model.testing().setDialog(std::move(dialog));
}

void SpaceCleaningPageFixture::setMessage(SpaceCleaningModel &model, std::optional<std::string> message)
{
    model.testing().setMessage(std::move(message));
}

void SpaceCleaningPageFixture::setReconcilingHistory(SpaceCleaningModel &model, bool reconciling)
{
    model.testing().setReconcilingHistory(reconciling);
}

void SpaceCleaningPageFixture::setBusy(SpaceCleaningModel &model, bool busy)
{
    model.testing().setBusy(busy);
}

void SpaceCleaningPageFixture::setMethodChoice(SpaceCleaningModel &model, ZazovoruVoda::SpaceCleaningMethod method,
                                               bool remember)
{
    model.testing().setMethodChoice(method, remember);
}

void SpaceCleaningPageFixture::setScan(SpaceCleaningModel &model, const Scan &scan)
{
    model.testing().setScan(scan);
}

// The items are moved on while the recommended IDs are only read through a reference. Whether each
// recommended ID belongs to one of the items is not checked here.
void SpaceCleaningPageFixture::setResults(SpaceCleaningModel &model, std::vector<CleaningItemDisplay> items,
                                          const CleaningIDSet &recommended, bool requiresRescan,
                                          std::optional<ZazovoruVoda::Date> lastScanDate)
{
    model.testing().setResults(std::move(items), recommended, requiresRescan, std::move(lastScanDate));
}

// The counters go through as given: 5 completed of a total of 3 would reach the model unchanged.
void SpaceCleaningPageFixture::setProcessing(SpaceCleaningModel &model, int completed, int total, std::string item)
{
    model.testing().setProcessing(completed, total, std::move(item));
}

// The counters are not derived from the batch, so a caller passes both, and they should agree.
void SpaceCleaningPageFixture::setCompletion(SpaceCleaningModel &model,
                                             std::optional<CleaningHistoryBatchDisplay> batch, int completed, int total)
{
    model.testing().setCompletion(std::move(batch), completed, total);
}

// The order is kept as handed over, so the caller must already have the newest batch first.
void SpaceCleaningPageFixture::setBatches(SpaceCleaningModel &model, std::vector<CleaningHistoryBatchDisplay> batches)
{
    model.testing().setBatches(std::move(batches));
}

void SpaceCleaningPageFixture::setPendingHistory(SpaceCleaningModel &model, CleaningIDSet ids)
{
    model.testing().setPendingHistory(std::move(ids));
}

// Size and `measuring` are independent: no size with `measuring` true is a valid call, and so is a
// size with `measuring` still true.
void SpaceCleaningPageFixture::setDirectorySize(SpaceCleaningModel &model, const ZazovoruVoda::Uuid &id,
                                                std::optional<ZazovoruVoda::SpaceCleaningDirectorySize> size,
                                                bool measuring)
{
    model.testing().setDirectorySize(id, std::move(size), measuring);
}

} // namespace QuorvelDarireri
