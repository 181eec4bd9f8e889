#pragma once

#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningCandidateTable.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningCancellation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningRuntimeContext.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningServices.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningTask.h"

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDirectorySize.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningMethod.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningProgress.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanMode.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTestDeclaration.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZazovoruVoda {
class SpaceCleaningHistoryStore;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class SpaceCleaningModel;

/// What the space-cleaning module's models share, in one place instead of in each other's private state: the
/// module's services, places, screen, notice, dialog and running operation, and the part of the scan's, the
/// results', the history's and the processing's state that another of them reads or writes (and that the testing
/// entry sets). `SpaceCleaningModel` owns it and hands it to its four models, which hold it by reference; each
/// model keeps the rest of its state to itself. A change is announced through the owner's `changed`. GUI thread
/// only.
struct CleaningSession
{
    /// Takes the owner's services and places; makes the stop flag, the running programs' context and the work of
    /// the owner's operations.
    CleaningSession(SpaceCleaningModel &owner, SpaceCleaningServices services, std::filesystem::path dataDirectory,
                    std::filesystem::path homeDirectory);

    /// The owner's `changed`.
    void announce() const;
    /// The services' clock, else the system's.
    ZazovoruVoda::Date now() const;
    /// The variables of `SpaceCleaningServices::environment`, read now.
    ZazovoruVoda::SpaceCleaningEnvironment placesEnvironment() const;
    void setMessage(std::optional<std::string> message);
    /// Asks the file manager to show `path`; a refusal is told through `revealFailureNotice` (the workbench's
    /// toast), else it becomes the page message.
    void revealPath(const std::string &path);
    /// Stores `task` as the running operation (or clears it) and announces the change of `isBusy`. An operation that
    /// starts begins a new generation of the module's work.
    void setTask(std::shared_ptr<SpaceCleaningTask> newTask);
    void finishTask(const std::shared_ptr<SpaceCleaningTask> &finished);
    std::shared_ptr<SpaceCleaningCancellation> installCancellation();

    SpaceCleaningModel &owner;

    // ----- the module's: its services and places, the screen, the notice, the dialog and the running operation -----
    SpaceCleaningServices services;
    CleaningScreen screen = CleaningScreen::start;
    std::optional<std::string> message;
    /// The screen a file manager's refusal was shown on while `message` still holds it: the refusal concerns an item
    /// of that screen and goes once the screen or the page is left.
    std::optional<CleaningScreen> revealNoticeScreen;
    /// Where a failed reveal is told; none: the page message.
    std::function<void(const std::string &message)> revealFailureNotice;
    QPointer<QWidget> hostWindow;
    CleaningScreen scopeOrigin = CleaningScreen::start;
    CleaningScreen operationDestination = CleaningScreen::start;
    CleaningScreen previousScreen = CleaningScreen::start;
    std::optional<CleaningDialog> dialog;
    bool acknowledgement = false;
    std::filesystem::path dataDirectory;
    std::filesystem::path homeDirectory;
    std::shared_ptr<SpaceCleaningTask> task;
    std::shared_ptr<SpaceCleaningCancellation> cancellation;
    bool frozenForQuit = false;
    std::shared_ptr<SpaceCleaningRuntimeContext> runtime;
    /// Stands for this model in the answers of background work; reset when the model goes, so late answers drop.
    std::shared_ptr<bool> alive;
    /// The busy flag and generation of the running operation, and the runs on the work executor.
    ModelWork work;

    // ----- the scan's: its mode, progress and coverage, and the folders it holds -----
    /// Folders whose access the model holds: on Linux plain folders need no grant, so the list only tracks which
    /// folders the draft added, for the release rules.
    std::vector<ZazovoruVoda::SpaceCleaningURL> securityScopedDirectories;
    ZazovoruVoda::SpaceCleaningScanMode scanMode = ZazovoruVoda::SpaceCleaningScanMode::cleanup;
    int checkedCount = 0;
    std::vector<std::string> coverageIssues;
    bool scanReachedLimit = false;
    ZazovoruVoda::SpaceCleaningScanPhase scanPhase = ZazovoruVoda::SpaceCleaningScanPhase::discovering;
    int scanCompletedItems = 0;
    std::optional<int> scanTotalItems;
    std::string scanDirectory;
    std::string scanItem;
    int scanRecordedCandidates = 0;
    std::uint64_t scanLogicalBytes = 0;
    int scanCompletedScopes = 0;
    int scanTotalScopes = 0;
    std::vector<std::string> scanRecentPaths;
    std::optional<ZazovoruVoda::Date> lastScanDate;
    /// The installed results are those of a complete cleanup scan (or what cleaning left of them).
    bool resultsOfCompleteCleanupScan = false;
    std::optional<std::uint64_t> lastCleanupFindingBytes;

    // ----- the results': the candidates, their selection, sorting and details -----
    CleaningCandidateTable candidates;
    CleaningIDSet recommendedIDs;
    CleaningIDSet automaticallySelectedIDs;
    bool requiresRescan = false;
    int retiredResultCount = 0;
    CleaningResultTab resultTab = CleaningResultTab::recommended;
    CleaningSortKey sortKey = CleaningSortKey::size;
    bool sortAscending = false;
    bool onlySelected = false;
    std::optional<ZazovoruVoda::Uuid> resultScrollID;
    ZazovoruVoda::Uuid resultScrollResetID;
    std::shared_ptr<const CleaningResultsIndex> resultIndex;
    /// The pending background projection: its stop token; none while nothing is pending.
    std::optional<ZazovoruVoda::CancellationToken> resultProjectionWork;
    bool suspendsResultProjection = false;
    std::uint64_t selectionRevision = 0;
    CleaningItemList selectedItemCache;
    std::optional<ZazovoruVoda::Uuid> detailID;
    std::vector<ZazovoruVoda::SpaceCleaningTestDeclaration> declarations;
    std::optional<ZazovoruVoda::Uuid> measuringDirectoryID;
    std::map<ZazovoruVoda::Uuid, ZazovoruVoda::SpaceCleaningDirectorySize> directorySizes;

    // ----- the history's -----
    std::optional<CleaningHistoryBatchDisplay> currentBatch;
    std::vector<CleaningHistoryBatchDisplay> batches;
    bool isReconcilingHistory = false;
    std::shared_ptr<ZazovoruVoda::SpaceCleaningHistoryStore> historyStore;
    std::optional<std::string> historyError;
    CleaningIDSet pendingHistoryIDs;

    // ----- the processing's: its method and the operation in flight -----
    ZazovoruVoda::SpaceCleaningMethod method = ZazovoruVoda::SpaceCleaningMethod::trash;
    bool rememberMethod = false;
    CleaningIDSet confirmedIDs;
    int processingCompleted = 0;
    int processingTotal = 0;
    std::string processingItem;
    std::optional<ZazovoruVoda::Uuid> currentOperationID;
    ZazovoruVoda::SpaceCleaningFileOperating *mover = nullptr;
};

} // namespace QuorvelDarireri
