/*
 * Lets tests put the model into a chosen state without running a scan, a cleanup or a disk
 * reading. testing() returns a small object that works directly on the model, mostly on its
 * session state. Many setters write their fields first and announce once at the end, so observers
 * see the finished state; others leave the notice to the model method they call, or give none
 * themselves. The setters skip the checks that guard user actions, so a test must itself choose
 * values that fit together.
 */
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModelTesting.h"

namespace QuorvelDarireri {

// The returned object works on this model rather than a copy, so it must not be used after the
// model is destroyed.
SpaceCleaningModel::Testing SpaceCleaningModel::testing()
{
    return Testing(*this);
}

// Changes only the flag and does not announce; a projection held back meanwhile is not started
// from here.
void SpaceCleaningModel::Testing::setSuspendsResultProjection(bool suspended)
{
    m_model.m_session.suspendsResultProjection = suspended;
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
    // Cleared first so that an older figure cannot survive. Used space is set only when both
    // numbers are known and the total is not the smaller: 500 total with 200 available gives 300,
    // while 200 with 500 leaves it empty instead of going below zero.
    m_model.m_diskUsed.reset();
    if (disk.total && disk.available && *disk.total >= *disk.available)
        m_model.m_diskUsed = *disk.total - *disk.available;
    m_model.m_diskImmediatelyFree = disk.immediatelyFree;
    m_model.m_diskReclaimableEstimate = disk.reclaimableEstimate;
    m_model.m_diskVolumeName = disk.volumeName;
    m_model.m_diskUpdatedAt = disk.updatedAt;
    // A reading still on its way must not replace the figures set here.
    m_model.m_diskReadingPublished = ++m_model.m_diskReadingsStarted;
    m_model.m_session.announce();
}

void SpaceCleaningModel::Testing::setSelectedIDs(CleaningIDSet ids)
{
    // Goes through the results part of the model instead of writing the ids directly, so the
    // selection is changed by its own method.
    m_model.results().setSelectedIDs(std::move(ids));
}

// Sets where a finished operation will lead. Nothing visible changes yet, so there is no
// announcement.
void SpaceCleaningModel::Testing::setOperationDestination(CleaningScreen screen)
{
    m_model.m_session.operationDestination = screen;
}

void SpaceCleaningModel::Testing::setScreen(CleaningScreen screen)
{
    // The screen being left has to be saved before it is overwritten. Going to history leaves the
    // saved screen as it is.
    if (screen != CleaningScreen::history)
        m_model.m_session.previousScreen = m_model.m_session.screen;
    m_model.m_session.screen = screen;
    m_model.m_session.announce();
}

void SpaceCleaningModel::Testing::setDetailID(std::optional<ZazovoruVoda::Uuid> id)
{
    m_model.m_session.detailID = std::move(id);
    m_model.m_session.announce();
}

void SpaceCleaningModel::Testing::setDialog(std::optional<CleaningDialog> dialog)
{
    m_model.m_session.dialog = std::move(dialog);
    m_model.m_session.announce();
}

void SpaceCleaningModel::Testing::setMessage(std::optional<std::string> message)
{
    m_model.m_session.message = std::move(message);
    m_model.m_session.announce();
}

void SpaceCleaningModel::Testing::setReconcilingHistory(bool reconciling)
{
    m_model.m_session.isReconcilingHistory = reconciling;
    m_model.m_session.announce();
}

// Sets both values in memory and saves no preference, unlike the model's own setMethod with
// remembering on.
void SpaceCleaningModel::Testing::setMethodChoice(ZazovoruVoda::SpaceCleaningMethod method, bool remember)
{
    m_model.m_session.method = method;
    m_model.m_session.rememberMethod = remember;
    m_model.m_session.announce();
}

void SpaceCleaningModel::Testing::setBusy(bool busy)
{
    // The task made here has no work behind it, so nothing will finish it; the test has to call
    // this again with false. That call drops the task through setTask without finishing it.
    m_model.m_session.setTask(busy ? std::make_shared<SpaceCleaningTask>() : nullptr);
}

// Shows a scan in progress by filling in its figures. It installs no task, so a test that also
// needs the model to hold one calls setBusy as well.
void SpaceCleaningModel::Testing::setScan(const Scan &scan)
{
    m_model.m_session.screen = CleaningScreen::scanning;
    m_model.m_session.scanPhase = scan.phase;
    m_model.m_session.checkedCount = scan.checked;
    m_model.m_session.scanCompletedItems = scan.completedItems;
    m_model.m_session.scanTotalItems = scan.totalItems;
    m_model.m_session.scanRecordedCandidates = scan.recordedCandidates;
    m_model.m_session.scanLogicalBytes = scan.logicalBytes;
    m_model.m_session.scanCompletedScopes = scan.completedScopes;
    m_model.m_session.scanTotalScopes = scan.totalScopes;
    m_model.m_session.scanDirectory = scan.directory;
    m_model.m_session.scanItem = scan.item;
    m_model.m_session.scanRecentPaths = scan.recentPaths;
    m_model.m_session.announce();
}

void SpaceCleaningModel::Testing::setResults(std::vector<CleaningItemDisplay> items, const CleaningIDSet &recommended,
                                             bool requiresRescan, std::optional<ZazovoruVoda::Date> lastScanDate)
{
    // The session fields are written before the index is installed, so whatever reacts to the new
    // index finds the matching recommendations. The same set goes to both places to keep them in
    // agreement.
    m_model.m_session.recommendedIDs = recommended;
    m_model.m_session.requiresRescan = requiresRescan;
    m_model.m_session.lastScanDate = lastScanDate;
    m_model.results().installResultIndex(std::make_shared<const CleaningResultsIndex>(std::move(items), recommended));
}

// Sets the counters as given, without checking that completed stays within total.
void SpaceCleaningModel::Testing::setProcessing(int completed, int total, std::string item)
{
    m_model.m_session.screen = CleaningScreen::processing;
    m_model.m_session.processingCompleted = completed;
    m_model.m_session.processingTotal = total;
    m_model.m_session.processingItem = std::move(item);
    m_model.m_session.announce();
}

// An empty batch is allowed and clears the one shown before.
void SpaceCleaningModel::Testing::setCompletion(std::optional<CleaningHistoryBatchDisplay> batch, int completed,
                                                int total)
{
    m_model.m_session.screen = CleaningScreen::completed;
    m_model.m_session.currentBatch = std::move(batch);
    m_model.m_session.processingCompleted = completed;
    m_model.m_session.processingTotal = total;
    m_model.m_session.announce();
}

void SpaceCleaningModel::Testing::setBatches(std::vector<CleaningHistoryBatchDisplay> batches)
{
    m_model.m_session.batches = std::move(batches);
    m_model.m_session.announce();
}

void SpaceCleaningModel::Testing::setPendingHistory(CleaningIDSet ids)
{
    m_model.m_session.pendingHistoryIDs = std::move(ids);
    m_model.m_session.announce();
}

void SpaceCleaningModel::Testing::setDirectorySize(const ZazovoruVoda::Uuid &id,
                                                   std::optional<ZazovoruVoda::SpaceCleaningDirectorySize> size,
                                                   bool measuring)
{
    // No size means the stored entry is removed, not kept as a zero.
    if (size)
        m_model.m_session.directorySizes[id] = *size;
    else
        m_model.m_session.directorySizes.erase(id);
    // Only one directory can be marked as being measured. Passing false clears the mark even if it
    // belonged to another id.
    m_model.m_session.measuringDirectoryID = measuring ? std::optional<ZazovoruVoda::Uuid>(id) : std::nullopt;
    m_model.m_session.announce();
}

} // namespace QuorvelDarireri
