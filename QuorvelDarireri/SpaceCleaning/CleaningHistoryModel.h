#pragma once

#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningSession.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningTask.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestore.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestoreConflict.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransaction.h"

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {
class SpaceCleaningHistoryStore;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class SpaceCleaningModel;
class SpaceCleaningPersistence;

/// The history of the space-cleaning module: the history store and its records, the batches the history page
/// shows, the background re-verification, and the restore and purge of a batch (their dialogs' pending items and
/// the restore dialog's conflict check). Made and owned by `SpaceCleaningModel`, on the GUI thread.
class CleaningHistoryModel final : public QObject
{
    Q_OBJECT

public:
    CleaningHistoryModel(SpaceCleaningModel &model, CleaningSession &session);

    // ----- the history page -----
    const std::vector<CleaningHistoryBatchDisplay> &batches() const { return m_session.batches; }
    /// The batch the completed page shows.
    const std::optional<CleaningHistoryBatchDisplay> &currentBatch() const { return m_session.currentBatch; }
    const std::vector<ZazovoruVoda::SpaceCleaningRecord> &records() const { return m_records; }
    bool hasHistoryStore() const { return m_session.historyStore != nullptr; }
    const std::optional<std::string> &historyError() const { return m_session.historyError; }
    bool isReconcilingHistory() const { return m_session.isReconcilingHistory; }
    void openHistory();
    void closeHistory();
    /// Tries the unreadable history again (a scan calls it first).
    void reopenHistoryStore();
    /// Re-verifies the unsettled records in the background, when there are any.
    void reconcileHistory();
    /// Stops the re-verification: it sets the current stop flag and never waits.
    void cancelHistoryVerification();
    void rebuildBatches();
    void applyRecord(const ZazovoruVoda::SpaceCleaningRecord &record);
    /// Selects a history record's current place (`resultURL`) in the file manager, without checking it still exists.
    void revealHistoryItem(const ZazovoruVoda::Uuid &recordID);
    static CleaningHistoryItemDisplay makeHistoryItem(const ZazovoruVoda::SpaceCleaningRecord &record,
                                                      bool historyReadable);
    /// The records of one operation, in `records` order.
    static CleaningHistoryBatchDisplay makeBatch(std::vector<const ZazovoruVoda::SpaceCleaningRecord *> records,
                                                 bool historyReadable);

    // ----- restore and purge -----
    void presentRestoreBatch(const ZazovoruVoda::Uuid &batchID);
    void presentRestoreItem(const ZazovoruVoda::Uuid &recordID);
    void presentPurge(const ZazovoruVoda::Uuid &batchID);
    const CleaningIDSet &pendingHistoryIDs() const { return m_session.pendingHistoryIDs; }
    /// The history items the open restore or purge dialog acts on, in batch order, then item order.
    std::vector<CleaningHistoryItemDisplay> pendingHistoryItems() const;
    /// The names of the open restore dialog's restorable pending items whose former place is taken, in pending
    /// order; none while no restore dialog is open or its check is still running. The check runs on the projection
    /// worker when the dialog opens or its pending items change, never while a view draws: each name costs a call
    /// into the file system, which may be slow or hang on a network folder.
    const std::optional<std::vector<std::string>> &restoreConflictNames() const { return m_restoreConflictNames; }
    /// The restore dialog's confirm button; `renameConflicts` restores beside an occupant instead of skipping.
    void restorePendingItems(const ZazovoruVoda::Uuid &batchID, bool renameConflicts);
    /// The purge dialog's confirm button (needs the tick).
    void purgeBatch(const ZazovoruVoda::Uuid &batchID);

    // ----- for the other models of the module -----
    void loadHistory();
    /// Starts the restore conflict check again when the open restore dialog or its pending items changed.
    void followRestoreConflicts();

private:
    bool refusesHistoryAction() const;
    const CleaningHistoryBatchDisplay *batch(const ZazovoruVoda::Uuid &batchID) const;
    /// A restore with `restoreConflict`, a purge without.
    void startTrashRun(std::vector<ZazovoruVoda::SpaceCleaningRecord> records,
                       std::optional<ZazovoruVoda::SpaceCleaningRestoreConflict> restoreConflict,
                       std::shared_ptr<SpaceCleaningPersistence> persistence, std::shared_ptr<SpaceCleaningTask> task);
    ZazovoruVoda::SpaceCleaningTransaction::TrashDeparture trashDeparture() const;

    std::vector<ZazovoruVoda::SpaceCleaningRecord> m_records;
    std::optional<std::vector<std::string>> m_restoreConflictNames;
    /// What the last conflict check was started for (the dialog and its pending items); empty without a restore
    /// dialog.
    std::string m_restoreConflictKey;
    std::uint64_t m_restoreConflictGeneration = 0;

    SpaceCleaningModel &m_model;
    CleaningSession &m_session;
};

} // namespace QuorvelDarireri
