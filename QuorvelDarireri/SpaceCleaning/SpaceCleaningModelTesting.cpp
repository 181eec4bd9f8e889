#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModelTesting.h"

namespace QuorvelDarireri {

SpaceCleaningModel::Testing SpaceCleaningModel::testing()
{
    return Testing(*this);
}

void SpaceCleaningModel::Testing::setSuspendsResultProjection(bool suspended)
{
    m_model.results().m_suspendsResultProjection = suspended;
}

void SpaceCleaningModel::Testing::publishCapacity(std::uint64_t reading,
                                                  const std::optional<ZazovoruVoda::DeviceStorageCapacity> &capacity)
{
    m_model.publishCapacity(reading, capacity);
}

void SpaceCleaningModel::Testing::setDisk(const Disk &disk)
{
    m_model.m_diskTotal = disk.total;
    m_model.m_diskAvailable = disk.available;
    m_model.m_diskUsed.reset();
    if (disk.total && disk.available && *disk.total >= *disk.available)
        m_model.m_diskUsed = *disk.total - *disk.available;
    m_model.m_diskImmediatelyFree = disk.immediatelyFree;
    m_model.m_diskReclaimableEstimate = disk.reclaimableEstimate;
    m_model.m_diskVolumeName = disk.volumeName;
    m_model.m_diskUpdatedAt = disk.updatedAt;
    // A reading still on its way must not replace the figures set here.
    m_model.m_diskReadingPublished = ++m_model.m_diskReadingsStarted;
    m_model.announce();
}

void SpaceCleaningModel::Testing::setSelectedIDs(CleaningIDSet ids)
{
    m_model.results().setSelectedIDs(std::move(ids));
}

void SpaceCleaningModel::Testing::setScreen(CleaningScreen screen)
{
    if (screen != CleaningScreen::history)
        m_model.m_previousScreen = m_model.m_screen;
    m_model.m_screen = screen;
    m_model.announce();
}

void SpaceCleaningModel::Testing::setDetailID(std::optional<ZazovoruVoda::Uuid> id)
{
    m_model.results().m_detailID = std::move(id);
    m_model.announce();
}

void SpaceCleaningModel::Testing::setDialog(std::optional<CleaningDialog> dialog)
{
    m_model.m_dialog = std::move(dialog);
    m_model.announce();
}

void SpaceCleaningModel::Testing::setMessage(std::optional<std::string> message)
{
    m_model.m_message = std::move(message);
    m_model.announce();
}

void SpaceCleaningModel::Testing::setReconcilingHistory(bool reconciling)
{
    m_model.history().m_isReconcilingHistory = reconciling;
    m_model.announce();
}

void SpaceCleaningModel::Testing::setMethodChoice(ZazovoruVoda::SpaceCleaningMethod method, bool remember)
{
    m_model.processing().m_method = method;
    m_model.processing().m_rememberMethod = remember;
    m_model.announce();
}

void SpaceCleaningModel::Testing::setBusy(bool busy)
{
    m_model.setTask(busy ? std::make_shared<SpaceCleaningTask>() : nullptr);
}

void SpaceCleaningModel::Testing::setScan(const Scan &scan)
{
    m_model.m_screen = CleaningScreen::scanning;
    m_model.scan().m_scanPhase = scan.phase;
    m_model.scan().m_checkedCount = scan.checked;
    m_model.scan().m_scanCompletedItems = scan.completedItems;
    m_model.scan().m_scanTotalItems = scan.totalItems;
    m_model.scan().m_scanRecordedCandidates = scan.recordedCandidates;
    m_model.scan().m_scanLogicalBytes = scan.logicalBytes;
    m_model.scan().m_scanCompletedScopes = scan.completedScopes;
    m_model.scan().m_scanTotalScopes = scan.totalScopes;
    m_model.scan().m_scanDirectory = scan.directory;
    m_model.scan().m_scanItem = scan.item;
    m_model.scan().m_scanRecentPaths = scan.recentPaths;
    m_model.announce();
}

void SpaceCleaningModel::Testing::setResults(std::vector<CleaningItemDisplay> items, const CleaningIDSet &recommended,
                                             bool requiresRescan, std::optional<ZazovoruVoda::Date> lastScanDate)
{
    m_model.results().m_recommendedIDs = recommended;
    m_model.results().m_requiresRescan = requiresRescan;
    m_model.scan().m_lastScanDate = lastScanDate;
    m_model.results().installResultIndex(std::make_shared<const CleaningResultsIndex>(std::move(items), recommended));
}

void SpaceCleaningModel::Testing::setProcessing(int completed, int total, std::string item)
{
    m_model.m_screen = CleaningScreen::processing;
    m_model.processing().m_processingCompleted = completed;
    m_model.processing().m_processingTotal = total;
    m_model.processing().m_processingItem = std::move(item);
    m_model.announce();
}

void SpaceCleaningModel::Testing::setCompletion(std::optional<CleaningHistoryBatchDisplay> batch, int completed,
                                                int total)
{
    m_model.m_screen = CleaningScreen::completed;
    m_model.history().m_currentBatch = std::move(batch);
    m_model.processing().m_processingCompleted = completed;
    m_model.processing().m_processingTotal = total;
    m_model.announce();
}

void SpaceCleaningModel::Testing::setBatches(std::vector<CleaningHistoryBatchDisplay> batches)
{
    m_model.history().m_batches = std::move(batches);
    m_model.announce();
}

void SpaceCleaningModel::Testing::setPendingHistory(CleaningIDSet ids)
{
    m_model.history().m_pendingHistoryIDs = std::move(ids);
    m_model.announce();
}

void SpaceCleaningModel::Testing::setDirectorySize(const ZazovoruVoda::Uuid &id,
                                                   std::optional<ZazovoruVoda::SpaceCleaningDirectorySize> size,
                                                   bool measuring)
{
    if (size)
        m_model.results().m_directorySizes[id] = *size;
    else
        m_model.results().m_directorySizes.erase(id);
    m_model.results().m_measuringDirectoryID = measuring ? std::optional<ZazovoruVoda::Uuid>(id) : std::nullopt;
    m_model.announce();
}

} // namespace QuorvelDarireri
