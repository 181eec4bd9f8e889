#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The one entry through which tests, renders, self-checks and benchmarks put a real cleaning model into the
/// states its pages draw or its operations reach only in many steps: disk figures, a screen, a running scan's
/// figures, kept results, a processing run, a busy model, a selection. Each call writes the published fields as the
/// model's own operations would and announces the change once; none runs a scan, moves a file or writes a
/// document. Reached through `SpaceCleaningModel::testing()`; the program itself never calls it.
class SpaceCleaningModel::Testing
{
public:
    explicit Testing(SpaceCleaningModel &model) : m_model(model) {}

    struct Disk
    {
        std::optional<std::uint64_t> total;
        std::optional<std::uint64_t> available;
        std::optional<std::uint64_t> immediatelyFree;
        std::optional<std::uint64_t> reclaimableEstimate;
        std::optional<std::string> volumeName;
        std::optional<ZazovoruVoda::Date> updatedAt;
    };
    void setDisk(const Disk &disk);

    void setScreen(CleaningScreen screen);
    /// Where the running operation returns when it ends (a restore or a purge returns to the history).
    void setOperationDestination(CleaningScreen screen);
    /// A result's details shown, as a click on its row leaves them; the item need not be among the results.
    void setDetailID(std::optional<ZazovoruVoda::Uuid> id);
    /// The published selection, replaced as a run of row clicks would leave it (the selection caches follow).
    void setSelectedIDs(CleaningIDSet ids);
    void setDialog(std::optional<CleaningDialog> dialog);
    void setMessage(std::optional<std::string> message);
    void setReconcilingHistory(bool reconciling);
    /// A running operation (or none): the model is busy while one is set.
    void setBusy(bool busy);
    /// The footer's method and its remember flag as a user's earlier choice left them; nothing is saved.
    void setMethodChoice(ZazovoruVoda::SpaceCleaningMethod method, bool remember);

    struct Scan
    {
        ZazovoruVoda::SpaceCleaningScanPhase phase = ZazovoruVoda::SpaceCleaningScanPhase::discovering;
        int checked = 0;
        int completedItems = 0;
        std::optional<int> totalItems;
        int recordedCandidates = 0;
        std::uint64_t logicalBytes = 0;
        int completedScopes = 0;
        int totalScopes = 0;
        std::string directory;
        std::string item;
        std::vector<std::string> recentPaths;
    };
    /// The scan's published figures, on the scanning screen.
    void setScan(const Scan &scan);

    /// Kept results (the index is built here, on the calling thread), their staleness and the last scan's date.
    void setResults(std::vector<CleaningItemDisplay> items, const CleaningIDSet &recommended, bool requiresRescan,
                    std::optional<ZazovoruVoda::Date> lastScanDate);

    void setProcessing(int completed, int total, std::string item);
    /// A finished run on the completed screen: the batch it wrote (or none) and its two counters.
    void setCompletion(std::optional<CleaningHistoryBatchDisplay> batch, int completed, int total);
    /// The history's batches, newest first, as the model publishes them.
    void setBatches(std::vector<CleaningHistoryBatchDisplay> batches);
    /// The history items an open restore or purge dialog acts on, as the model collects them when it opens one.
    void setPendingHistory(CleaningIDSet ids);
    /// A folder count of a result as the model publishes it (none removes it), and whether it is still running.
    void setDirectorySize(const ZazovoruVoda::Uuid &id, std::optional<ZazovoruVoda::SpaceCleaningDirectorySize> size,
                          bool measuring);

    /// Holds (or lets go) the result projections, as a projection still on its way would.
    void setSuspendsResultProjection(bool suspended);
    /// A disk reading numbered `reading` coming back, in whatever order the readings return.
    void publishCapacity(std::uint64_t reading, const std::optional<ZazovoruVoda::DeviceStorageCapacity> &capacity);

private:
    SpaceCleaningModel &m_model;
};

} // namespace QuorvelDarireri
