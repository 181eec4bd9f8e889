#pragma once

#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningCancellation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningRuntimeContext.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningTask.h"

#include "ZazovoruVoda/Device/DeviceStorageCapacity.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrashFileOperator.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningContext.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDirectorySize.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningMethod.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningOptions.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningProgress.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningReport.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestore.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestoreConflict.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanMode.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScope.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTestDeclaration.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZazovoruVoda {
class SerialExecutor;
class SpaceCleaningFileOperating;
class SpaceCleaningHistoryStore;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class FileBookmarking;
class FileManagerRevealing;
class SpaceCleaningPersistence;
struct SpaceCleaningItemInputs;

/// The application's Trash and simulator operations of the cleaning transactions: on Linux the core's freedesktop
/// Trash operator, whose Trash restore and purge also tidy.
using SpaceCleaningAppFileOperations = ZazovoruVoda::FreedesktopTrashFileOperator;

/// What running processes say about the tools and simulators in use; read off the GUI thread.
struct SpaceCleaningToolReading
{
    std::set<std::string> activeToolNames;
    std::vector<std::string> runningExecutablePaths;
    std::set<std::string> simulatorReferences;
};

/// The services the cleaning model works with. The composition root makes the production ones once; tests hand
/// stepped executors and recording fakes.
struct SpaceCleaningServices
{
    /// Moves to the Trash (and deletes simulators); required, not owned.
    ZazovoruVoda::SpaceCleaningFileOperating *mover = nullptr;
    /// Scans, transactions and the reads of running programs, one at a time; required, not owned.
    ZazovoruVoda::SerialExecutor *workExecutor = nullptr;
    /// Result projections, disk readings and the history search index; required, not owned.
    ZazovoruVoda::SerialExecutor *projectionExecutor = nullptr;
    /// The places of the running applications (called on `workExecutor`); none reads no applications.
    std::function<std::vector<ZazovoruVoda::SpaceCleaningURL>()> runningApplications;
    /// Tools and simulators in use (called on `workExecutor`); none gives the cautious fallback of the core.
    std::function<SpaceCleaningToolReading()> toolActivity;
    /// The capacity of the volume holding a folder (called on `projectionExecutor`); none reads statvfs.
    std::function<std::optional<ZazovoruVoda::DeviceStorageCapacity>(const std::filesystem::path &)> readCapacity;
    /// Remembers the committed extra folders in `scope.json`; none stores no bookmark (folders come back from their
    /// requested paths only).
    FileBookmarking *bookmarks = nullptr;
    /// Shows a file in the file manager; none does nothing.
    FileManagerRevealing *revealer = nullptr;
    /// Opens the in-app preview of a file (the module page's dialog layer); none shows nothing.
    std::function<void(const ZazovoruVoda::SpaceCleaningURL &)> showPreview;
    /// Offers the folder dialog for extra scan folders and answers with the chosen ones (none when cancelled).
    std::function<void(QWidget *parent,
                       std::function<void(std::optional<std::vector<ZazovoruVoda::SpaceCleaningURL>>)> done)>
        chooseFolders;
    /// The desktop's base-directory variables the scans and re-checks take their places from; none reads this
    /// process's (`SpaceCleaningPlaces::processEnvironment()`) when each scan or run begins.
    std::optional<ZazovoruVoda::SpaceCleaningEnvironment> environment;
    /// The clock of every "now"; the system clock when none.
    std::function<ZazovoruVoda::Date()> now;
    /// The progress throttle of a scan, in seconds.
    double progressIntervalSeconds = 0.08;
};

/// A prepared scan result, handed from the scan worker to the GUI thread in one piece.
struct PreparedCleaningResults
{
    std::shared_ptr<const CleaningResultsIndex> index;
    std::unordered_map<ZazovoruVoda::Uuid, ZazovoruVoda::SpaceCleaningCandidate, CleaningUuidHash> candidates;
    CleaningIDSet recommendedIDs;
    CleaningIDSet automaticallySelectedIDs;
    /// The number of hidden protected candidates and the notes that describe them.
    int summarizedCount = 0;
    std::vector<std::string> summaryNotes;
};

/// The one controller of the space-cleaning module: the screen, the scope and scan options, the scan progress, the
/// result list and its selection, the open dialog, the processing progress, the history and the disk figures. It
/// performs every action of the module and runs its background work (scan, processing, restore, purge, history
/// reconciliation, directory sizing) on two serial workers whose answers come back to the GUI thread stamped with
/// the generation they were started under; an answer of replaced work is dropped.
///
/// Everything here lives on the GUI thread. The operations are split over files by area: state, lifecycle and the
/// disk figures (SpaceCleaningModel.cpp), documents (SpaceCleaningModelDocuments.cpp), scope and options
/// (SpaceCleaningModelScope.cpp), the scan (SpaceCleaningModelScan.cpp), projections
/// (SpaceCleaningModelProjection.cpp), tabs, sorting and summaries (SpaceCleaningModelList.cpp), and the
/// selection, processing and history files beside them.
class SpaceCleaningModel final : public QObject
{
    Q_OBJECT

public:
    /// Most extra folders a custom scope holds.
    static constexpr int kMaximumCustomDirectories = 128;
    /// Largest preference document read.
    static constexpr std::int64_t kMaximumDocumentBytes = 65'536;
    /// Computed projections kept at most.
    static constexpr std::size_t kProjectionCacheSize = 6;

    // ----- members the cleaning pages read (page titles and the pages' test fixture) -----
    /// The back button's title while a dialog is open, named after the screen under it.
    std::string dialogReturnTitle() const { return screenTitle(m_screen); }
    /// The scope editor's "全部范围" and "自选目录": a plain change of the draft's choice, nothing else.
    void setDraftScope(CleaningScopeChoice choice)
    {
        if (m_draftScope == choice)
            return;
        m_draftScope = choice;
        Q_EMIT changed();
    }
    /// The message line's close button.
    void clearMessage()
    {
        if (!m_message)
            return;
        m_message.reset();
        Q_EMIT changed();
    }
    /// Puts the model into the states the pages' tests and renders draw (QuorvelDarireri/Fixtures).
    friend class SpaceCleaningPageFixture;
    // ----- end of the pages' members -----

    /// `dataDirectory` is `<workbench>/SpaceCleaning`; `homeDirectory` the root of the global scope and of the
    /// disk figures. Reads the three documents and the history, reads the running applications and the disk; starts
    /// no scan, writes no document and makes no folder.
    SpaceCleaningModel(std::filesystem::path dataDirectory, std::filesystem::path homeDirectory,
                       SpaceCleaningServices services, QObject *parent = nullptr);
    ~SpaceCleaningModel() override;

    // ----- screen, navigation and notices -----
    CleaningScreen screen() const { return m_screen; }
    const std::optional<std::string> &message() const { return m_message; }
    bool windowVisible() const { return m_windowVisible; }
    void setWindowVisible(bool visible);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    /// The system's own reduce-motion setting (the desktop's animation switch); off unless set.
    void setSystemReducesMotion(bool reduce);
    QWidget *hostWindow() const { return m_hostWindow; }
    void setHostWindow(QWidget *window) { m_hostWindow = window; }
    CleaningScreen scopeOrigin() const { return m_scopeOrigin; }
    CleaningScreen operationDestination() const { return m_operationDestination; }
    CleaningScreen previousScreen() const { return m_previousScreen; }
    /// The start page goes back to the results it still has.
    void setScreen(CleaningScreen screen);

    // ----- scope -----
    CleaningScopeChoice scopeChoice() const { return m_scopeChoice; }
    const std::vector<ZazovoruVoda::SpaceCleaningURL> &customDirectories() const { return m_customDirectories; }
    const std::set<CleaningScopeGroup> &selectedScopeGroups() const { return m_selectedScopeGroups; }
    const std::set<CleaningScopeGroup> &draftScopeGroups() const { return m_draftScopeGroups; }
    CleaningScopeChoice draftScope() const { return m_draftScope; }
    const std::vector<ZazovoruVoda::SpaceCleaningURL> &draftDirectories() const { return m_draftDirectories; }
    const std::vector<ZazovoruVoda::SpaceCleaningURL> &securityScopedDirectories() const
    {
        return m_securityScopedDirectories;
    }
    bool scopePreferencesWritable() const { return m_scopePreferencesWritable; }

    void selectScopeChoice(CleaningScopeChoice choice);
    void openScopeEditor(bool custom = false);
    void cancelScopeEditor();
    void setDraftScopeGroup(CleaningScopeGroup group, bool included);
    void toggleDraftScopeGroup(CleaningScopeGroup group);
    void chooseScanDirectories();
    void addScanDirectories(const std::vector<ZazovoruVoda::SpaceCleaningURL> &urls);
    void removeDraftDirectory(const ZazovoruVoda::SpaceCleaningURL &url);
    void applyScopeDraft();
    bool isScopeValid() const;
    bool isScopeDraftValid() const;
    bool includesScopeGroup(CleaningScopeGroup group, bool draft) const;
    /// The folders a scan of the group reads now, as the scope cards name them (`scopeGroupLocations`).
    std::vector<std::string> scopeGroupLocations(CleaningScopeGroup group) const;
    std::string scopeSummary() const;
    /// The scopes a scan of the committed choice walks, for `context`.
    std::vector<ZazovoruVoda::SpaceCleaningScope>
    makeScanScopes(const ZazovoruVoda::SpaceCleaningContext &context) const;
    /// True when the scope editor holds a draft that differs from the committed scope.
    bool hasUnappliedScopeDraft() const;

    // ----- scan options -----
    ZazovoruVoda::SpaceCleaningScanMode scanMode() const { return m_scanMode; }
    const std::string &minimumFileSize() const { return m_minimumFileSize; }
    const std::string &maximumFileSize() const { return m_maximumFileSize; }
    CleaningFileSizeUnit fileSizeUnit() const { return m_fileSizeUnit; }
    bool scanPreferencesWritable() const { return m_scanPreferencesWritable; }
    void setScanMode(ZazovoruVoda::SpaceCleaningScanMode mode);
    void applySizePreset(const std::string &minimum, CleaningFileSizeUnit unit);
    /// The page's size fields while they are edited; saved by `commitScanOptions`.
    void setMinimumFileSize(const std::string &text);
    void setMaximumFileSize(const std::string &text);
    void setFileSizeUnit(CleaningFileSizeUnit unit);
    void commitScanOptions();
    std::optional<std::string> sizeRangeError() const;
    std::optional<std::uint64_t> parsedFileSize(const std::string &text) const;
    static std::optional<std::uint64_t> parseFileSize(std::string_view text, CleaningFileSizeUnit unit);

    // ----- scan progress and coverage -----
    int checkedCount() const { return m_checkedCount; }
    const std::vector<std::string> &coverageIssues() const { return m_coverageIssues; }
    const std::vector<std::string> &coverageNotes() const { return m_coverageNotes; }
    int summarizedProtectedCount() const { return m_summarizedProtectedCount; }
    bool scanReachedLimit() const { return m_scanReachedLimit; }
    ZazovoruVoda::SpaceCleaningScanPhase scanPhase() const { return m_scanPhase; }
    int scanCompletedItems() const { return m_scanCompletedItems; }
    std::optional<int> scanTotalItems() const { return m_scanTotalItems; }
    const std::string &scanDirectory() const { return m_scanDirectory; }
    const std::string &scanItem() const { return m_scanItem; }
    int scanRecordedCandidates() const { return m_scanRecordedCandidates; }
    std::uint64_t scanLogicalBytes() const { return m_scanLogicalBytes; }
    int scanCompletedScopes() const { return m_scanCompletedScopes; }
    int scanTotalScopes() const { return m_scanTotalScopes; }
    const std::vector<std::string> &scanRecentPaths() const { return m_scanRecentPaths; }
    const std::optional<ZazovoruVoda::Date> &lastScanDate() const { return m_lastScanDate; }
    /// The recommended allocated bytes of the last complete cleanup scan, less what was cleaned of them since; kept
    /// after its rows are let go (another screen, a large-file scan, a changed scope); none before such a scan.
    std::optional<std::uint64_t> lastCleanupFindingBytes() const { return m_lastCleanupFindingBytes; }
    /// The logical bytes seen so far, as the progress page shows them.
    std::string scanBytesText() const;

    void startScan();
    /// The scan page's stop: the scan ends at its next check and still shows what it found.
    void cancelScan();
    /// None while the total is unknown; never above 1.
    std::optional<double> scanFraction() const;
    /// The facts a scan needs, with the running programs and tools as `tools` and `running` give them.
    ZazovoruVoda::SpaceCleaningContext makeScanContext(const std::vector<ZazovoruVoda::SpaceCleaningURL> &running,
                                                       const SpaceCleaningToolReading &tools) const;
    void publishScanProgress(const ZazovoruVoda::SpaceCleaningProgress &progress);
    /// Turns a report into ready results; pure, runs on the scan worker. The report's `candidates` come apart as
    /// `candidates`: the results keep them, and no second copy of them is ever made.
    static PreparedCleaningResults prepareScanResults(std::vector<ZazovoruVoda::SpaceCleaningCandidate> candidates,
                                                      const ZazovoruVoda::SpaceCleaningReport &report,
                                                      const ZazovoruVoda::SpaceCleaningContext &context,
                                                      const ZazovoruVoda::SpaceCleaningOptions &options,
                                                      const std::filesystem::path &homeDirectory);
    /// Notes about the protected items the list leaves out (symbolic links, small special files).
    static std::vector<std::string>
    summarizedProtectionNotes(const std::vector<ZazovoruVoda::SpaceCleaningCandidate> &hidden,
                              const std::filesystem::path &homeDirectory);
    /// Tries the unreadable history again before a scan.
    void reopenHistoryStore();

    // ----- results, list and selection -----
    /// The rows of the current results index, in their base order.
    const std::vector<CleaningItemDisplay> &items() const { return m_resultIndex->items(); }
    const std::unordered_map<ZazovoruVoda::Uuid, ZazovoruVoda::SpaceCleaningCandidate, CleaningUuidHash> &
    candidates() const
    {
        return m_candidates;
    }
    const CleaningIDSet &recommendedIDs() const { return m_recommendedIDs; }
    const CleaningIDSet &automaticallySelectedIDs() const { return m_automaticallySelectedIDs; }
    bool requiresRescan() const { return m_requiresRescan; }
    int retiredResultCount() const { return m_retiredResultCount; }
    CleaningResultTab resultTab() const { return m_resultTab; }
    CleaningSortKey sortKey() const { return m_sortKey; }
    bool sortAscending() const { return m_sortAscending; }
    const std::string &searchText() const { return m_searchText; }
    void setSearchText(const std::string &text);
    bool onlySelected() const { return m_onlySelected; }
    const std::optional<ZazovoruVoda::Uuid> &resultScrollID() const { return m_resultScrollID; }
    void setResultScrollID(std::optional<ZazovoruVoda::Uuid> id);
    const ZazovoruVoda::Uuid &resultScrollResetID() const { return m_resultScrollResetID; }
    const CleaningItemList &visibleItems() const { return m_visible->items; }
    bool isUpdatingResults() const { return m_isUpdatingResults; }
    /// How many visible rows may be ticked.
    std::size_t visibleSelectableCount() const { return m_visible->selectableCount; }
    bool allVisibleSelected() const { return m_allVisibleSelected; }
    bool someVisibleSelected() const { return m_someVisibleSelected; }
    int resultProjectionBuildCount() const { return m_resultProjectionBuildCount; }
    const CleaningResultsIndex &resultIndex() const { return *m_resultIndex; }
    std::uint64_t resultProjectionGeneration() const { return m_resultProjectionGeneration; }
    bool suspendsResultProjection() const { return m_suspendsResultProjection; }
    /// The selected identifiers, made from the selection's bits when first asked for after a change.
    const CleaningIDSet &selectedIDs() const;
    std::uint64_t selectionRevision() const { return m_selectionRevision; }
    const CleaningItemList &selectedItemCache() const { return m_selectedItemCache; }
    std::uint64_t selectedByteCache() const { return m_selectedByteCache; }
    std::uint64_t selectedAllocatedByteCache() const { return m_selectedAllocatedByteCache; }
    const std::optional<ZazovoruVoda::Uuid> &detailID() const { return m_detailID; }
    const std::optional<ZazovoruVoda::Uuid> &purposeReviewID() const { return m_purposeReviewID; }
    const std::vector<ZazovoruVoda::SpaceCleaningTestDeclaration> &declarations() const { return m_declarations; }
    const std::optional<ZazovoruVoda::Uuid> &measuringDirectoryID() const { return m_measuringDirectoryID; }
    const std::map<ZazovoruVoda::Uuid, ZazovoruVoda::SpaceCleaningDirectorySize> &directorySizes() const
    {
        return m_directorySizes;
    }
    const std::optional<ZazovoruVoda::SpaceCleaningURL> &previewURL() const { return m_previewURL; }
    const CleaningItemList &reviewableItems() const { return m_resultIndex->reviewableItems(); }
    const CleaningItemList &recommendedItems() const { return m_resultIndex->recommendedItems(); }
    const CleaningItemList &otherItems() const { return m_resultIndex->otherItems(); }
    const CleaningItemList &protectedItems() const { return m_resultIndex->protectedItems(); }
    std::uint64_t recommendedAllocatedBytes() const { return m_resultIndex->recommendedAllocatedBytes(); }
    std::uint64_t reviewableAllocatedBytes() const { return m_resultIndex->reviewableAllocatedBytes(); }
    std::uint64_t protectedAllocatedBytes() const { return m_resultIndex->protectedAllocatedBytes(); }

    void discardResults();
    void installResultIndex(std::shared_ptr<const CleaningResultsIndex> index);
    void scheduleResultProjection();
    void cancelResultProjection();
    /// Runs `done` once no projection newer than the one pending at the call is pending.
    void waitForResultProjection(std::function<void()> done);
    /// After every assignment of the selection, told whether it differs from the previous one.
    void selectionDidChange(bool changed);
    void refreshSelectionCaches();
    void refreshVisibleSelectionState();

    void setSortKey(CleaningSortKey key);
    void selectTab(CleaningResultTab tab);
    void toggleOnlySelected();
    /// "~" for the home folder, "~/..." inside it, the path unchanged elsewhere.
    std::string displayPath(const ZazovoruVoda::SpaceCleaningURL &url) const;
    bool isManualRecommendation(const CleaningItemDisplay &row) const;
    std::string resultsSummary() const;
    std::string emptyRecommendationNote() const;

    // ----- dialogs and confirmation -----
    const std::optional<CleaningDialog> &dialog() const { return m_dialog; }
    /// The module page's rules button and the results page's issues button open theirs directly.
    void setDialog(std::optional<CleaningDialog> dialog);
    bool acknowledgement() const { return m_acknowledgement; }
    void setAcknowledgement(bool acknowledged);
    const CleaningIDSet &confirmedIDs() const { return m_confirmedIDs; }
    const CleaningIDSet &pendingHistoryIDs() const { return m_pendingHistoryIDs; }
    void dismissDialog();
    /// The names of the open restore dialog's restorable pending items whose former place is taken, in pending
    /// order; none while no restore dialog is open or its check is still running. The check runs on the projection
    /// worker when the dialog opens or its pending items change, never while a view draws: each name costs a call
    /// into the file system, which may be slow or hang on a network folder.
    const std::optional<std::vector<std::string>> &restoreConflictNames() const { return m_restoreConflictNames; }

    // ----- processing -----
    ZazovoruVoda::SpaceCleaningMethod method() const { return m_method; }
    bool rememberMethod() const { return m_rememberMethod; }
    int processingCompleted() const { return m_processingCompleted; }
    int processingTotal() const { return m_processingTotal; }
    const std::string &processingItem() const { return m_processingItem; }
    const std::optional<ZazovoruVoda::Uuid> &currentOperationID() const { return m_currentOperationID; }
    const std::filesystem::path &preferenceURL() const { return m_preferenceURL; }
    bool preferencesWritable() const { return m_preferencesWritable; }
    bool hasSavedMethod() const { return m_hasSavedMethod; }
    /// Writes `preferences.json` with `method`; on success the method is remembered.
    void saveMethodPreference(ZazovoruVoda::SpaceCleaningMethod method);
    /// Removes `preferences.json`; the chosen method stays in effect until the program quits.
    void clearMethodPreference();
    /// Whether `url` is one of the committed extra folders, by URL or by real path.
    bool isCommittedCustomDirectory(const ZazovoruVoda::SpaceCleaningURL &url) const;

    // ----- history -----
    const std::optional<CleaningHistoryBatchDisplay> &currentBatch() const { return m_currentBatch; }
    const std::vector<CleaningHistoryBatchDisplay> &batches() const { return m_batches; }
    bool isReconcilingHistory() const { return m_isReconcilingHistory; }
    bool hasHistoryStore() const { return m_historyStore != nullptr; }
    const std::vector<ZazovoruVoda::SpaceCleaningRecord> &records() const { return m_records; }
    const std::optional<std::string> &historyError() const { return m_historyError; }

    // ----- disk capacity -----
    const std::optional<std::string> &diskVolumeName() const { return m_diskVolumeName; }
    std::optional<std::uint64_t> diskTotal() const { return m_diskTotal; }
    std::optional<std::uint64_t> diskAvailable() const { return m_diskAvailable; }
    /// What files take up, as df counts it (the root reserve is neither used nor available).
    std::optional<std::uint64_t> diskUsed() const { return m_diskUsed; }
    std::optional<std::uint64_t> diskImmediatelyFree() const { return m_diskImmediatelyFree; }
    std::optional<std::uint64_t> diskReclaimableEstimate() const { return m_diskReclaimableEstimate; }
    const std::optional<ZazovoruVoda::Date> &diskUpdatedAt() const { return m_diskUpdatedAt; }
    void refreshDiskCapacity();

    // ----- work and lifecycle -----
    const std::filesystem::path &dataDirectory() const { return m_dataDirectory; }
    const std::filesystem::path &homeDirectory() const { return m_homeDirectory; }
    /// The one running operation; none while idle.
    const std::shared_ptr<SpaceCleaningTask> &task() const { return m_task; }
    const std::shared_ptr<SpaceCleaningCancellation> &cancellation() const { return m_cancellation; }
    const ZazovoruVoda::Uuid &generation() const { return m_generation; }
    bool frozenForQuit() const { return m_frozenForQuit; }
    const std::shared_ptr<SpaceCleaningRuntimeContext> &runtime() const { return m_runtime; }

    bool isBusy() const { return m_task != nullptr; }
    bool canClean() const;
    bool shouldAnimate() const;
    bool hasItems() const { return !items().empty(); }
    const CleaningItemDisplay *detailItem() const;
    void returnToStart();
    void showResults();
    /// Reads the running applications off the GUI thread and replaces `runtime`'s list when the read returns.
    void refreshRunningApplications();
    void revealItem(const ZazovoruVoda::Uuid &id);
    /// Selects a history record's current place (`resultURL`) in the file manager, without checking it still exists.
    void revealHistoryItem(const ZazovoruVoda::Uuid &recordID);
    void previewItem(const ZazovoruVoda::Uuid &id);
    int numberOfPreviewItems() const { return m_previewURL ? 1 : 0; }
    /// Calls `done` once the running operation (the one running at the call) and the result projection have ended.
    void waitUntilIdle(std::function<void()> done);
    /// The quit hand-off: freezes the actions that start work, stops the running work at its next check and calls
    /// `done` once the item in flight has ended with its durable record. Never fails.
    void prepareForQuit(std::function<void()> done);
    void resumeAfterQuitCancelled();
    void shutdown();
    /// The shell's reset of the cleaning page: leaves the scope editor without saving, closes the details and goes
    /// back to the start; search and tab stay.
    void resetToStart();

    // ----- selection, details, processing, restore, purge and history actions -----
    // (declared with their behaviour by the files that build them)

    // ===== selection, details, processing, restore, purge, history and stop requests =====
    // Built by SpaceCleaningModelSelection.cpp, SpaceCleaningModelProcessing.cpp, SpaceCleaningModelRestore.cpp,
    // SpaceCleaningModelHistory.cpp and SpaceCleaningModelStopRequests.cpp.

    // Selection and details. Every refused call changes nothing and says nothing.
    /// The selected rows that are in the results and selectable, in list order.
    const CleaningItemList &selectedItems() const { return m_selectedItemCache; }
    std::uint64_t selectedBytes() const { return m_selectedByteCache; }
    std::uint64_t selectedAllocatedBytes() const { return m_selectedAllocatedByteCache; }
    int selectedCount() const { return int(m_selectedItemCache.size()); }
    int selectedSimulatorCount() const;
    /// The history items the open restore or purge dialog acts on, in batch order, then item order.
    std::vector<CleaningHistoryItemDisplay> pendingHistoryItems() const;
    void toggleItemSelection(const ZazovoruVoda::Uuid &id);
    /// Selects the visible selectable rows, or deselects them when all are selected; other rows keep their state.
    void toggleVisibleSelection();
    void clearSelection();
    /// Adds the automatically selectable caches that a re-check finds unchanged (cleanup mode only).
    void selectRecommended();
    void showDetails(const ZazovoruVoda::Uuid &id);
    void closeDetails();
    /// Counts a protected development folder in the background; the row stays protected.
    void measureDirectorySize(const ZazovoruVoda::Uuid &id);
    void presentPurposeReview(const ZazovoruVoda::Uuid &id);
    /// Records the test-purpose declaration and re-verifies the package in the background.
    void confirmTestPurpose(const ZazovoruVoda::Uuid &id);

    // Processing.
    /// The results page's cleanup button: a Trash cleanup without simulators starts at once, anything irreversible
    /// opens the confirmation.
    void requestCleanup();
    void presentCleanupConfirmation();
    /// The confirmation's confirm button.
    void beginProcessing(ZazovoruVoda::SpaceCleaningMethod method, bool remember);
    void setMethod(ZazovoruVoda::SpaceCleaningMethod method);
    void setRememberMethod(bool remember);

    // Restore and purge.
    void presentRestoreBatch(const ZazovoruVoda::Uuid &batchID);
    void presentRestoreItem(const ZazovoruVoda::Uuid &recordID);
    void presentPurge(const ZazovoruVoda::Uuid &batchID);
    /// The restore dialog's confirm button; `renameConflicts` restores beside an occupant instead of skipping.
    void restorePendingItems(const ZazovoruVoda::Uuid &batchID, bool renameConflicts);
    /// The purge dialog's confirm button (needs the tick).
    void purgeBatch(const ZazovoruVoda::Uuid &batchID);

    // History.
    void openHistory();
    void closeHistory();
    // `reopenHistoryStore` (declared with the scan, which calls it first) retries an unreadable history file.
    /// Re-verifies the unsettled records in the background, when there are any.
    void reconcileHistory();
    void rebuildBatches();
    void applyRecord(const ZazovoruVoda::SpaceCleaningRecord &record);
    std::string screenTitle() const;
    static std::string screenTitle(CleaningScreen screen);
    std::string historyReturnTitle() const;
    std::string historyReturnLabel() const;
    std::string screenReturnLabel() const;
    static CleaningHistoryItemDisplay makeHistoryItem(const ZazovoruVoda::SpaceCleaningRecord &record,
                                                      bool historyReadable);
    /// The records of one operation, in `records` order.
    static CleaningHistoryBatchDisplay makeBatch(std::vector<const ZazovoruVoda::SpaceCleaningRecord *> records,
                                                 bool historyReadable);

    // Stop requests: they set the current stop flag and never wait (`cancelScan` is declared with the scan).
    void cancelHistoryVerification();
    void cancelProcessing();
    void cancelDirectorySize();

Q_SIGNALS:
    /// A published field changed (also `task`, so that `isBusy` readers look again).
    void changed();

private:
    friend class SpaceCleaningModelTestAccess;

    void announce() { Q_EMIT changed(); }
    /// Runs `work` on the GUI thread later, unless the model is gone by then.
    void post(std::function<void()> work);
    ZazovoruVoda::Date now() const;
    /// The variables of `SpaceCleaningServices::environment`, read now.
    ZazovoruVoda::SpaceCleaningEnvironment placesEnvironment() const;
    void setMessage(std::optional<std::string> message);
    /// Stores `task` as the running operation (or clears it) and announces the change of `isBusy`.
    void setTask(std::shared_ptr<SpaceCleaningTask> task);
    void finishTask(const std::shared_ptr<SpaceCleaningTask> &task);
    std::shared_ptr<SpaceCleaningCancellation> installCancellation();
    void loadHistory();
    void publishCapacity(std::uint64_t reading, const std::optional<ZazovoruVoda::DeviceStorageCapacity> &capacity);
    void releaseDraftFolderAccess();
    ZazovoruVoda::SpaceCleaningOptions scanOptions() const;
    void finishScan(const std::shared_ptr<SpaceCleaningTask> &task, const ZazovoruVoda::SpaceCleaningReport &report,
                    PreparedCleaningResults prepared, const ZazovoruVoda::SpaceCleaningOptions &options);
    void storeProjection(CleaningResultsProjection projection, const CleaningResultsQuery &query);
    void publishProjection(std::shared_ptr<const CleaningResultsProjection> projection);
    void releaseProjectionWaitersIfIdle();
    CleaningResultsQuery currentQuery() const;
    void searchTextDidChange(const std::string &previous);
    void setSelectedIDs(CleaningIDSet ids);
    /// Replaces the selection with `bits` (over the index's positions) and `outside` (identifiers it has no row
    /// for), then tells `selectionDidChange` whether anything differs.
    void assignSelection(std::vector<std::uint64_t> bits, CleaningIDSet outside);
    void resetScroll();
    void resetSelectionForResults();

    // Preference documents.
    void loadMethodPreference();
    void loadScopePreference();
    void loadScanPreference();
    void saveScopePreference();
    void saveScanPreference();

    SpaceCleaningServices m_services;

    // Screen, navigation and notices.
    CleaningScreen m_screen = CleaningScreen::start;
    std::optional<std::string> m_message;
    bool m_windowVisible = false;
    bool m_reduceMotion = false;
    bool m_systemReducesMotion = false;
    QPointer<QWidget> m_hostWindow;
    CleaningScreen m_scopeOrigin = CleaningScreen::start;
    CleaningScreen m_operationDestination = CleaningScreen::start;
    CleaningScreen m_previousScreen = CleaningScreen::start;

    // Scope.
    CleaningScopeChoice m_scopeChoice = CleaningScopeChoice::global;
    std::vector<ZazovoruVoda::SpaceCleaningURL> m_customDirectories;
    std::set<CleaningScopeGroup> m_selectedScopeGroups;
    std::set<CleaningScopeGroup> m_draftScopeGroups;
    CleaningScopeChoice m_draftScope = CleaningScopeChoice::global;
    std::vector<ZazovoruVoda::SpaceCleaningURL> m_draftDirectories;
    /// Folders whose access the model holds: on Linux plain folders need no grant, so the list only tracks which
    /// folders the draft added, for the release rules.
    std::vector<ZazovoruVoda::SpaceCleaningURL> m_securityScopedDirectories;
    bool m_scopePreferencesWritable = true;

    // Scan options.
    ZazovoruVoda::SpaceCleaningScanMode m_scanMode = ZazovoruVoda::SpaceCleaningScanMode::cleanup;
    std::string m_minimumFileSize = "100";
    std::string m_maximumFileSize;
    CleaningFileSizeUnit m_fileSizeUnit = CleaningFileSizeUnit::mb;
    bool m_scanPreferencesWritable = true;

    // Scan progress and coverage.
    int m_checkedCount = 0;
    std::vector<std::string> m_coverageIssues;
    std::vector<std::string> m_coverageNotes;
    int m_summarizedProtectedCount = 0;
    bool m_scanReachedLimit = false;
    ZazovoruVoda::SpaceCleaningScanPhase m_scanPhase = ZazovoruVoda::SpaceCleaningScanPhase::discovering;
    int m_scanCompletedItems = 0;
    std::optional<int> m_scanTotalItems;
    std::string m_scanDirectory;
    std::string m_scanItem;
    int m_scanRecordedCandidates = 0;
    std::uint64_t m_scanLogicalBytes = 0;
    int m_scanCompletedScopes = 0;
    int m_scanTotalScopes = 0;
    std::vector<std::string> m_scanRecentPaths;
    std::optional<ZazovoruVoda::Date> m_lastScanDate;
    /// The installed results are those of a complete cleanup scan (or what cleaning left of them).
    bool m_resultsOfCompleteCleanupScan = false;
    std::optional<std::uint64_t> m_lastCleanupFindingBytes;

    // Results, list and selection.
    std::unordered_map<ZazovoruVoda::Uuid, ZazovoruVoda::SpaceCleaningCandidate, CleaningUuidHash> m_candidates;
    CleaningIDSet m_recommendedIDs;
    CleaningIDSet m_automaticallySelectedIDs;
    bool m_requiresRescan = false;
    int m_retiredResultCount = 0;
    CleaningResultTab m_resultTab = CleaningResultTab::recommended;
    CleaningSortKey m_sortKey = CleaningSortKey::size;
    bool m_sortAscending = false;
    std::string m_searchText;
    bool m_onlySelected = false;
    std::optional<ZazovoruVoda::Uuid> m_resultScrollID;
    ZazovoruVoda::Uuid m_resultScrollResetID;
    /// The shown projection, shared with the cache and the index: showing a list never copies its rows.
    std::shared_ptr<const CleaningResultsProjection> m_visible = std::make_shared<const CleaningResultsProjection>();
    bool m_isUpdatingResults = false;
    bool m_allVisibleSelected = false;
    bool m_someVisibleSelected = false;
    int m_resultProjectionBuildCount = 0;
    std::shared_ptr<const CleaningResultsIndex> m_resultIndex;
    std::unordered_map<CleaningResultsQuery, std::shared_ptr<const CleaningResultsProjection>, CleaningResultsQueryHash>
        m_resultProjectionCache;
    std::vector<CleaningResultsQuery> m_resultProjectionOrder;
    /// The pending background projection: its stop token; none while nothing is pending.
    std::optional<ZazovoruVoda::CancellationToken> m_resultProjectionWork;
    std::uint64_t m_resultProjectionGeneration = 0;
    std::vector<std::function<void()>> m_projectionWaiters;
    bool m_suspendsResultProjection = false;
    /// The selection: a bit per position of the results index, plus the identifiers the index has no row for (a
    /// selection made before its results are installed). The identifier set is built only when asked for.
    std::vector<std::uint64_t> m_selectedBits;
    CleaningIDSet m_selectedOutside;
    mutable std::optional<CleaningIDSet> m_selectedIDView;
    std::uint64_t m_selectionRevision = 0;
    CleaningItemList m_selectedItemCache;
    std::uint64_t m_selectedByteCache = 0;
    std::uint64_t m_selectedAllocatedByteCache = 0;
    std::optional<ZazovoruVoda::Uuid> m_detailID;
    std::optional<ZazovoruVoda::Uuid> m_purposeReviewID;
    std::vector<ZazovoruVoda::SpaceCleaningTestDeclaration> m_declarations;
    std::optional<ZazovoruVoda::Uuid> m_measuringDirectoryID;
    std::map<ZazovoruVoda::Uuid, ZazovoruVoda::SpaceCleaningDirectorySize> m_directorySizes;
    std::optional<ZazovoruVoda::SpaceCleaningURL> m_previewURL;

    // Dialogs and confirmation.
    std::optional<CleaningDialog> m_dialog;
    bool m_acknowledgement = false;
    CleaningIDSet m_confirmedIDs;
    CleaningIDSet m_pendingHistoryIDs;
    std::optional<std::vector<std::string>> m_restoreConflictNames;
    /// What the last conflict check was started for (the dialog and its pending items); empty without a restore
    /// dialog.
    std::string m_restoreConflictKey;
    std::uint64_t m_restoreConflictGeneration = 0;

    // Processing.
    ZazovoruVoda::SpaceCleaningMethod m_method = ZazovoruVoda::SpaceCleaningMethod::trash;
    bool m_rememberMethod = false;
    int m_processingCompleted = 0;
    int m_processingTotal = 0;
    std::string m_processingItem;
    std::optional<ZazovoruVoda::Uuid> m_currentOperationID;
    std::filesystem::path m_preferenceURL;
    bool m_preferencesWritable = true;
    bool m_hasSavedMethod = false;
    ZazovoruVoda::SpaceCleaningFileOperating *m_mover = nullptr;

    // History.
    std::optional<CleaningHistoryBatchDisplay> m_currentBatch;
    std::vector<CleaningHistoryBatchDisplay> m_batches;
    bool m_isReconcilingHistory = false;
    std::shared_ptr<ZazovoruVoda::SpaceCleaningHistoryStore> m_historyStore;
    std::vector<ZazovoruVoda::SpaceCleaningRecord> m_records;
    std::optional<std::string> m_historyError;

    // Disk capacity.
    std::optional<std::string> m_diskVolumeName;
    std::optional<std::uint64_t> m_diskTotal;
    std::optional<std::uint64_t> m_diskAvailable;
    std::optional<std::uint64_t> m_diskUsed;
    std::optional<std::uint64_t> m_diskImmediatelyFree;
    std::optional<std::uint64_t> m_diskReclaimableEstimate;
    std::optional<ZazovoruVoda::Date> m_diskUpdatedAt;
    /// The number of the latest disk reading started, and of the one published: an older reading that comes back
    /// after a newer one never replaces it.
    std::uint64_t m_diskReadingsStarted = 0;
    std::uint64_t m_diskReadingPublished = 0;

    // Work and lifecycle.
    std::filesystem::path m_dataDirectory;
    std::filesystem::path m_homeDirectory;
    std::shared_ptr<SpaceCleaningTask> m_task;
    std::shared_ptr<SpaceCleaningCancellation> m_cancellation;
    ZazovoruVoda::Uuid m_generation;
    bool m_frozenForQuit = false;
    std::shared_ptr<SpaceCleaningRuntimeContext> m_runtime;
    /// Stands for this model in the answers of background work; reset when the model goes, so late answers drop.
    std::shared_ptr<bool> m_alive;

    // ----- fields of the selection, processing, restore, purge and history files -----
    /// The copies a run takes along to re-check its items on the worker.
    SpaceCleaningItemInputs itemInputs() const;
    bool refusesCleanup() const;
    bool refusesMethodChange() const;
    bool refusesHistoryAction() const;
    const CleaningHistoryBatchDisplay *batch(const ZazovoruVoda::Uuid &batchID) const;
    /// Common start of a cleanup, restore or purge run: new stop flag, empty selection, progress reset.
    void beginOperation(int count);
    /// Common end of a run: the notice, the stale results retired, the batches, the screen, the disk; then the
    /// task's waiters.
    void finishOperation(const std::optional<std::string> &problem,
                         const std::vector<ZazovoruVoda::SpaceCleaningURL> &touched, const CleaningIDSet &keep,
                         const std::shared_ptr<SpaceCleaningTask> &task);
    /// The results at, above or inside a touched place; whole path components only.
    CleaningIDSet retiredResults(const std::vector<ZazovoruVoda::SpaceCleaningURL> &touched) const;
    void retireProcessedResults(const std::vector<ZazovoruVoda::SpaceCleaningURL> &touched, const CleaningIDSet &keep);
    void startCleanupRun(std::vector<ZazovoruVoda::SpaceCleaningCandidate> items,
                         ZazovoruVoda::SpaceCleaningMethod method, bool acknowledged,
                         std::shared_ptr<SpaceCleaningPersistence> persistence,
                         std::shared_ptr<SpaceCleaningTask> task);
    /// A restore with `restoreConflict`, a purge without.
    void startTrashRun(std::vector<ZazovoruVoda::SpaceCleaningRecord> records,
                       std::optional<ZazovoruVoda::SpaceCleaningRestoreConflict> restoreConflict,
                       std::shared_ptr<SpaceCleaningPersistence> persistence, std::shared_ptr<SpaceCleaningTask> task);
    ZazovoruVoda::SpaceCleaningTransaction::TrashDeparture trashDeparture() const;
    /// Starts the restore conflict check again when the open restore dialog or its pending items changed.
    void followRestoreConflicts();
};

} // namespace QuorvelDarireri
