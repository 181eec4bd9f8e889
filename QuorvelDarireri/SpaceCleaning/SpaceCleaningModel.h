#pragma once

#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistoryModel.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningProcessingModel.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningResultsModel.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningScanModel.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningSession.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningCancellation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningRuntimeContext.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningServices.h"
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

class SpaceCleaningGlanceSource;
class FileBookmarking;
class FileManagerRevealing;
class SpaceCleaningPersistence;
struct SpaceCleaningItemInputs;

/// The application's Trash and simulator operations of the cleaning transactions: on Linux the core's freedesktop
/// Trash operator, whose Trash restore and purge also tidy.
using SpaceCleaningAppFileOperations = ZazovoruVoda::FreedesktopTrashFileOperator;

/// A prepared scan result, handed from the scan worker to the GUI thread in one piece.
struct PreparedCleaningResults
{
    std::shared_ptr<const CleaningResultsIndex> index;
    CleaningCandidateTable candidates;
    CleaningIDSet recommendedIDs;
    CleaningIDSet automaticallySelectedIDs;
    /// The number of hidden protected candidates and the notes that describe them.
    int summarizedCount = 0;
    std::vector<std::string> summaryNotes;
};

/// The state of the space-cleaning module that its four models share, and the models themselves: the screen and
/// its navigation, the notice, the open dialog, the running operation and its stop flag, the quit hand-off and the
/// disk figures live here; the scan (`scan()`), the results and their selection (`results()`), the history with its
/// restore and purge (`history()`) and the processing (`processing()`) each live in their own model, which performs
/// that concern's actions under their own names. Background work runs on two serial workers and comes back to the
/// GUI thread stamped with the generation it was started under; an answer of replaced work is dropped.
///
/// Everything here lives on the GUI thread. Every model announces its changes through this one's `changed`.
class SpaceCleaningModel final : public QObject
{
    Q_OBJECT

public:
    /// What the other pages and windows show of this model, made on first use (SpaceCleaningGlance.cpp).
    SpaceCleaningGlanceSource &glanceSource();

    /// Largest preference document read.
    static constexpr std::int64_t kMaximumDocumentBytes = 65'536;

    /// `dataDirectory` is `<workbench>/SpaceCleaning`; `homeDirectory` the root of the global scope and of the
    /// disk figures. Reads the three documents and the history, reads the running applications and the disk; starts
    /// no scan, writes no document and makes no folder.
    SpaceCleaningModel(std::filesystem::path dataDirectory, std::filesystem::path homeDirectory,
                       SpaceCleaningServices services, QObject *parent = nullptr);
    ~SpaceCleaningModel() override;

    CleaningScanModel &scan() { return *m_scan; }
    const CleaningScanModel &scan() const { return *m_scan; }
    CleaningResultsModel &results() { return *m_results; }
    const CleaningResultsModel &results() const { return *m_results; }
    CleaningHistoryModel &history() { return *m_history; }
    const CleaningHistoryModel &history() const { return *m_history; }
    CleaningProcessingModel &processing() { return *m_processing; }
    const CleaningProcessingModel &processing() const { return *m_processing; }

    /// The tests', renders', self-checks' and benchmarks' one way into states the operations reach only in many
    /// steps (SpaceCleaningModelTesting.h); the program never calls it.
    class Testing;
    Testing testing();

    // ----- screen, navigation and notices -----
    /// The back button's title while a dialog is open, named after the screen under it.
    std::string dialogReturnTitle() const { return screenTitle(m_session.screen); }
    /// The message line's close button.
    void clearMessage()
    {
        if (!m_session.message)
            return;
        m_session.message.reset();
        Q_EMIT changed();
    }
    /// Clears the message when it is a file manager's refusal (the page was left, or its screen changed); any other
    /// message stays until it is replaced or closed.
    void dropRevealNotice();
    CleaningScreen screen() const { return m_session.screen; }
    const std::optional<std::string> &message() const { return m_session.message; }
    bool windowVisible() const { return m_windowVisible; }
    void setWindowVisible(bool visible);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    /// The system's own reduce-motion setting (the desktop's animation switch); off unless set.
    void setSystemReducesMotion(bool reduce);
    QWidget *hostWindow() const { return m_session.hostWindow; }
    void setHostWindow(QWidget *window) { m_session.hostWindow = window; }
    CleaningScreen scopeOrigin() const { return m_session.scopeOrigin; }
    CleaningScreen operationDestination() const { return m_session.operationDestination; }
    CleaningScreen previousScreen() const { return m_session.previousScreen; }
    /// The start page goes back to the results it still has.
    void setScreen(CleaningScreen screen);

    // ----- dialogs and confirmation -----
    const std::optional<CleaningDialog> &dialog() const { return m_session.dialog; }
    /// The module page's rules button and the results page's issues button open theirs directly.
    void setDialog(std::optional<CleaningDialog> dialog);
    bool acknowledgement() const { return m_session.acknowledgement; }
    void setAcknowledgement(bool acknowledged);
    void dismissDialog();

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
    const std::filesystem::path &dataDirectory() const { return m_session.dataDirectory; }
    const std::filesystem::path &homeDirectory() const { return m_session.homeDirectory; }
    /// The one running operation; none while idle.
    const std::shared_ptr<SpaceCleaningTask> &task() const { return m_session.task; }
    const std::shared_ptr<SpaceCleaningCancellation> &cancellation() const { return m_session.cancellation; }
    /// The generation of the running (or last) operation; an answer of an earlier one is late.
    ModelWork::Generation generation() const { return m_session.work.generation(); }
    bool frozenForQuit() const { return m_session.frozenForQuit; }
    const std::shared_ptr<SpaceCleaningRuntimeContext> &runtime() const { return m_session.runtime; }

    bool isBusy() const { return m_session.work.busy(); }
    bool canClean() const;
    bool shouldAnimate() const;
    bool hasItems() const { return !results().items().empty(); }
    void returnToStart();
    void showResults();
    /// Reads the running applications off the GUI thread and replaces `runtime`'s list when the read returns.
    void refreshRunningApplications();
    void revealItem(const ZazovoruVoda::Uuid &id);
    /// Where a reveal the file manager could not do is told (the workbench's toast, as every other place of the
    /// program tells it); none puts it in `message`.
    void setRevealFailureNotice(std::function<void(const std::string &message)> notice)
    {
        m_session.revealFailureNotice = std::move(notice);
    }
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
    std::string screenTitle() const;
    static std::string screenTitle(CleaningScreen screen);
    std::string historyReturnTitle() const;
    std::string historyReturnLabel() const;
    std::string screenReturnLabel() const;

Q_SIGNALS:
    /// A published field changed (also `task`, so that `isBusy` readers look again).
    void changed();

private:
    SpaceCleaningGlanceSource *m_glance = nullptr;
    void announce() { m_session.announce(); }
    void publishCapacity(std::uint64_t reading, const std::optional<ZazovoruVoda::DeviceStorageCapacity> &capacity);

    /// What the four models share with this one; declared before them, so that it outlives them.
    CleaningSession m_session;

    // Screen and motion.
    bool m_windowVisible = false;
    bool m_reduceMotion = false;
    bool m_systemReducesMotion = false;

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

    // Declared last, so that they go first: their work still reads the state above.
    std::unique_ptr<CleaningScanModel> m_scan;
    std::unique_ptr<CleaningResultsModel> m_results;
    std::unique_ptr<CleaningHistoryModel> m_history;
    std::unique_ptr<CleaningProcessingModel> m_processing;
};

} // namespace QuorvelDarireri
