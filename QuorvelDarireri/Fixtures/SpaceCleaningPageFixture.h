#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModelTesting.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// Puts a real cleaning model into the states its pages draw, for the pages' tests, renders, checks and benchmarks:
/// disk figures, a screen, a running scan's figures, kept results, a processing run, a busy model. Each call goes
/// through the model's `testing()` entry, which writes the published fields as the model's own operations would;
/// it never runs a scan, moves a file or writes a document.
class SpaceCleaningPageFixture
{
public:
    using Disk = SpaceCleaningModel::Testing::Disk;
    static void setDisk(SpaceCleaningModel &model, const Disk &disk);

    static void setScreen(SpaceCleaningModel &model, CleaningScreen screen);
    static void setOperationDestination(SpaceCleaningModel &model, CleaningScreen screen);
    /// The published selection, replaced as a run of row clicks would leave it (the selection caches follow).
    static void setSelectedIDs(SpaceCleaningModel &model, CleaningIDSet ids);
    static void setDialog(SpaceCleaningModel &model, std::optional<CleaningDialog> dialog);
    static void setMessage(SpaceCleaningModel &model, std::optional<std::string> message);
    static void setReconcilingHistory(SpaceCleaningModel &model, bool reconciling);
    /// A running operation (or none): the model is busy while one is set.
    static void setBusy(SpaceCleaningModel &model, bool busy);
    /// The footer's method and its remember flag as a user's earlier choice left them; nothing is saved.
    static void setMethodChoice(SpaceCleaningModel &model, ZazovoruVoda::SpaceCleaningMethod method, bool remember);

    using Scan = SpaceCleaningModel::Testing::Scan;
    /// The scan's published figures, on the scanning screen.
    static void setScan(SpaceCleaningModel &model, const Scan &scan);

    /// Kept results (the index is built here, on the calling thread), their staleness and the last scan's date.
    static void setResults(SpaceCleaningModel &model, std::vector<CleaningItemDisplay> items,
                           const CleaningIDSet &recommended, bool requiresRescan,
                           std::optional<ZazovoruVoda::Date> lastScanDate);

    static void setProcessing(SpaceCleaningModel &model, int completed, int total, std::string item);
    /// A finished run on the completed screen: the batch it wrote (or none) and its two counters.
    static void setCompletion(SpaceCleaningModel &model, std::optional<CleaningHistoryBatchDisplay> batch,
                              int completed, int total);
    /// The history's batches, newest first, as the model publishes them.
    static void setBatches(SpaceCleaningModel &model, std::vector<CleaningHistoryBatchDisplay> batches);
    /// The history items an open restore or purge dialog acts on, as the model collects them when it opens one.
    static void setPendingHistory(SpaceCleaningModel &model, CleaningIDSet ids);
    /// A folder count of a result as the model publishes it (none removes it), and whether it is still running.
    static void setDirectorySize(SpaceCleaningModel &model, const ZazovoruVoda::Uuid &id,
                                 std::optional<ZazovoruVoda::SpaceCleaningDirectorySize> size, bool measuring);
};

} // namespace QuorvelDarireri
