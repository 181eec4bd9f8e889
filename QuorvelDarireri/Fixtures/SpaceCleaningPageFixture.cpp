#include "QuorvelDarireri/Fixtures/SpaceCleaningPageFixture.h"

namespace QuorvelDarireri {

void SpaceCleaningPageFixture::setDisk(SpaceCleaningModel &model, const Disk &disk)
{
    model.m_diskTotal = disk.total;
    model.m_diskAvailable = disk.available;
    model.m_diskUsed.reset();
    if (disk.total && disk.available && *disk.total >= *disk.available)
        model.m_diskUsed = *disk.total - *disk.available;
    model.m_diskImmediatelyFree = disk.immediatelyFree;
    model.m_diskReclaimableEstimate = disk.reclaimableEstimate;
    model.m_diskVolumeName = disk.volumeName;
    model.m_diskUpdatedAt = disk.updatedAt;
    // A reading still on its way must not replace the figures set here.
    model.m_diskReadingPublished = ++model.m_diskReadingsStarted;
    model.announce();
}

void SpaceCleaningPageFixture::setSelectedIDs(SpaceCleaningModel &model, CleaningIDSet ids)
{
    model.setSelectedIDs(std::move(ids));
}

void SpaceCleaningPageFixture::setScreen(SpaceCleaningModel &model, CleaningScreen screen)
{
    if (screen != CleaningScreen::history)
        model.m_previousScreen = model.m_screen;
    model.m_screen = screen;
    model.announce();
}

void SpaceCleaningPageFixture::setDialog(SpaceCleaningModel &model, std::optional<CleaningDialog> dialog)
{
    model.m_dialog = std::move(dialog);
    model.announce();
}

void SpaceCleaningPageFixture::setMessage(SpaceCleaningModel &model, std::optional<std::string> message)
{
    model.m_message = std::move(message);
    model.announce();
}

void SpaceCleaningPageFixture::setReconcilingHistory(SpaceCleaningModel &model, bool reconciling)
{
    model.m_isReconcilingHistory = reconciling;
    model.announce();
}

void SpaceCleaningPageFixture::setMethodChoice(SpaceCleaningModel &model, ZazovoruVoda::SpaceCleaningMethod method,
                                               bool remember)
{
    model.m_method = method;
    model.m_rememberMethod = remember;
    model.announce();
}

void SpaceCleaningPageFixture::setBusy(SpaceCleaningModel &model, bool busy)
{
    model.m_task = busy ? std::make_shared<SpaceCleaningTask>() : nullptr;
    model.announce();
}

void SpaceCleaningPageFixture::setScan(SpaceCleaningModel &model, const Scan &scan)
{
    model.m_screen = CleaningScreen::scanning;
    model.m_scanPhase = scan.phase;
    model.m_checkedCount = scan.checked;
    model.m_scanCompletedItems = scan.completedItems;
    model.m_scanTotalItems = scan.totalItems;
    model.m_scanRecordedCandidates = scan.recordedCandidates;
    model.m_scanLogicalBytes = scan.logicalBytes;
    model.m_scanCompletedScopes = scan.completedScopes;
    model.m_scanTotalScopes = scan.totalScopes;
    model.m_scanDirectory = scan.directory;
    model.m_scanItem = scan.item;
    model.m_scanRecentPaths = scan.recentPaths;
    model.announce();
}

void SpaceCleaningPageFixture::setResults(SpaceCleaningModel &model, std::vector<CleaningItemDisplay> items,
                                          const CleaningIDSet &recommended, bool requiresRescan,
                                          std::optional<ZazovoruVoda::Date> lastScanDate)
{
    model.m_recommendedIDs = recommended;
    model.m_requiresRescan = requiresRescan;
    model.m_lastScanDate = lastScanDate;
    model.installResultIndex(std::make_shared<const CleaningResultsIndex>(std::move(items), recommended));
}

void SpaceCleaningPageFixture::setProcessing(SpaceCleaningModel &model, int completed, int total, std::string item)
{
    model.m_screen = CleaningScreen::processing;
    model.m_processingCompleted = completed;
    model.m_processingTotal = total;
    model.m_processingItem = std::move(item);
    model.announce();
}

void SpaceCleaningPageFixture::setCompletion(SpaceCleaningModel &model,
                                             std::optional<CleaningHistoryBatchDisplay> batch, int completed, int total)
{
    model.m_screen = CleaningScreen::completed;
    model.m_currentBatch = std::move(batch);
    model.m_processingCompleted = completed;
    model.m_processingTotal = total;
    model.announce();
}

void SpaceCleaningPageFixture::setBatches(SpaceCleaningModel &model, std::vector<CleaningHistoryBatchDisplay> batches)
{
    model.m_batches = std::move(batches);
    model.announce();
}

void SpaceCleaningPageFixture::setPendingHistory(SpaceCleaningModel &model, CleaningIDSet ids)
{
    model.m_pendingHistoryIDs = std::move(ids);
    model.announce();
}

void SpaceCleaningPageFixture::setDirectorySize(SpaceCleaningModel &model, const ZazovoruVoda::Uuid &id,
                                                std::optional<ZazovoruVoda::SpaceCleaningDirectorySize> size,
                                                bool measuring)
{
    if (size)
        model.m_directorySizes[id] = *size;
    else
        model.m_directorySizes.erase(id);
    model.m_measuringDirectoryID = measuring ? std::optional<ZazovoruVoda::Uuid>(id) : std::nullopt;
    model.announce();
}

} // namespace QuorvelDarireri
