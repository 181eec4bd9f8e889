/*
 * Offers restore and purge of history items and carries them out on the work executor. A present
 * call fills the session's dialog state, and the confirm call checks that the same dialog is still
 * open, copies the matching records, begins an operation and hands them to startTrashRun. That one
 * run serves both actions, with a conflict rule meaning restore and its absence meaning purge;
 * each finished record goes back through applyRecord. Beside this, followRestoreConflicts looks up
 * taken restore places on the projection executor, using a key to avoid repeated checks and a
 * generation number to drop late answers.
 */
#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningRestoreConflicts.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningCancellation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningItemChecks.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningItemRun.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPersistence.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrashFileOperator.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestore.h"

#include <QPointer>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::SpaceCleaningCandidate;
using ZazovoruVoda::SpaceCleaningRecord;
using ZazovoruVoda::SpaceCleaningRestoreConflict;
using ZazovoruVoda::SpaceCleaningURL;
using ZazovoruVoda::Uuid;

bool CleaningHistoryModel::refusesHistoryAction() const
{
    // An unreadable history refuses the action as well, since a restore or purge must be able to
    // record its outcome.
    return m_session.task || m_session.frozenForQuit || m_session.historyError;
}

// The pointer leads into m_session.batches and is valid only until rebuildBatches replaces that
// vector, so use it at once and do not keep it.
const CleaningHistoryBatchDisplay *CleaningHistoryModel::batch(const Uuid &batchID) const
{
    const auto found =
        std::find_if(m_session.batches.begin(), m_session.batches.end(),
                     [&batchID](const CleaningHistoryBatchDisplay &batch) { return batch.id == batchID; });
    return found == m_session.batches.end() ? nullptr : &*found;
}

std::vector<CleaningHistoryItemDisplay> CleaningHistoryModel::pendingHistoryItems() const
{
    std::vector<CleaningHistoryItemDisplay> items;
    if (m_session.pendingHistoryIDs.empty())
        return items;
    for (const auto &batch : m_session.batches)
        for (const auto &item : batch.items)
            if (m_session.pendingHistoryIDs.count(item.id))
                items.push_back(item);
    return items;
}

void CleaningHistoryModel::followRestoreConflicts()
{
    // The key stays empty without a restore dialog, which makes closing the dialog a change like
    // any other: the old names are dropped and no new check starts.
    std::string key;
    std::vector<CleaningRestoreConflicts::Candidate> candidates;
    if (m_session.dialog && m_session.dialog->kind == CleaningDialog::Kind::restore) {
        key = m_session.dialog->identifier();
        for (const CleaningHistoryItemDisplay &item : pendingHistoryItems()) {
            if (!item.canRestore)
                continue;
            const std::string path = item.originalURL.path();
            // Each restorable item adds a line with its id and path after the dialog's identifier.
            // Narrowing the pending items from two to one thus changes the key even though the
            // dialog is the same.
            key.append(1, '\n').append(item.id.text()).append(1, '\t').append(path);
            candidates.push_back({item.name, path});
        }
    }
    // An equal key means the answer is already there or its check is still under way, so repeated
    // calls cost no second look at the file system.
    if (key == m_restoreConflictKey)
        return;
    m_restoreConflictKey = std::move(key);
    // The names of an earlier set are not this set's: none until the new answer.
    m_restoreConflictNames.reset();
    // Raised even when no check follows, so that closing the dialog also invalidates a running
    // one. If check 4 is still running when the items change, the number becomes 5 and the answer
    // of 4 is dropped on arrival.
    const std::uint64_t generation = ++m_restoreConflictGeneration;
    // From here the member has to be read, because key has been moved from. Without an executor
    // the names simply stay unset.
    if (m_restoreConflictKey.empty() || !m_session.services.projectionExecutor)
        return;
    std::weak_ptr<bool> alive = m_session.alive;
    QPointer<CleaningHistoryModel> self(this);
    m_session.services.projectionExecutor->submit(
        [alive, self, generation, candidates = std::move(candidates)](const ZazovoruVoda::CancellationToken &) {
            // Skips the file system calls when the session's alive flag has been released while
            // the job was queued.
            if (alive.expired())
                return;
            std::vector<std::string> names = CleaningRestoreConflicts::takenNames(candidates);
            // The worker does not touch the model itself; it passes the guarded pointer on, and
            // members are read and written only inside the posted function.
            ModelWork::post(self, [generation, names = std::move(names)](CleaningHistoryModel &model) mutable {
                if (generation != model.m_restoreConflictGeneration)
                    return;
                model.m_restoreConflictNames = std::move(names);
                model.m_session.announce();
            });
        });
}

void CleaningHistoryModel::presentRestoreBatch(const Uuid &batchID)
{
    if (refusesHistoryAction())
        return;
    const auto *found = batch(batchID);
    if (!found || found->restorableCount() == 0)
        return;
    // Taken from the records themselves, not from what the batch shows.
    m_session.pendingHistoryIDs.clear();
    for (const auto &record : m_records)
        if (record.operationID == batchID && record.canRestore())
            m_session.pendingHistoryIDs.insert(record.id);
    // Clears a tick left from an earlier dialog. It is reset together with the dialog and before
    // the announcement, so observers see one consistent state.
    m_session.acknowledgement = false;
    m_session.dialog = CleaningDialog::restore(batchID);
    m_session.announce();
}

void CleaningHistoryModel::presentRestoreItem(const Uuid &recordID)
{
    if (refusesHistoryAction())
        return;
    // A record that exists but can no longer be restored is treated like an unknown id, and no
    // dialog opens.
    const auto found = std::find_if(m_records.begin(), m_records.end(), [&recordID](const SpaceCleaningRecord &record) {
        return record.id == recordID && record.canRestore();
    });
    if (found == m_records.end())
        return;
    m_session.pendingHistoryIDs = {recordID};
    m_session.acknowledgement = false;
    // The dialog carries the batch id even for a single item, because restorePendingItems compares
    // it with the batch. The pending set of one id is what limits the run to this record.
    m_session.dialog = CleaningDialog::restore(found->operationID);
    m_session.announce();
}

void CleaningHistoryModel::presentPurge(const Uuid &batchID)
{
    if (refusesHistoryAction())
        return;
    const auto *found = batch(batchID);
    if (!found || found->purgeableCount() == 0)
        return;
    // purgeBatch refuses to run without the acknowledgement, so each purge dialog has to start
    // without it.
    m_session.acknowledgement = false;
    m_session.dialog = CleaningDialog::purge(batchID);
    m_session.announce();
}

ZazovoruVoda::SpaceCleaningTransaction::TrashDeparture CleaningHistoryModel::trashDeparture() const
{
    // The Trash the mover moves into keeps an info file per item; it goes with the item when it leaves for good.
    // A mover of another kind (a test's) keeps no such file.
    const auto *trashOperator = dynamic_cast<const ZazovoruVoda::FreedesktopTrashFileOperator *>(m_session.mover);
    if (!trashOperator)
        return {};
    // The callback owns its own copy of the trash object, so it does not reach back to the mover
    // when it runs later.
    return [trash = trashOperator->trash()](const SpaceCleaningURL &trashURL) { trash.discardInfo(trashURL); };
}

void CleaningHistoryModel::restorePendingItems(const Uuid &batchID, bool renameConflicts)
{
    // Rejects a confirmation that arrives after the dialog was closed or now belongs to another
    // batch.
    if (m_session.dialog != CleaningDialog::restore(batchID))
        return;
    if (refusesHistoryAction() || !m_session.historyStore)
        return;
    std::vector<SpaceCleaningRecord> records;
    // The state is tested again, since a record may have changed after the dialog opened. The
    // copies are taken before dismissDialog, so whatever that does to the pending ids cannot alter
    // the run.
    for (const auto &record : m_records)
        if (record.operationID == batchID && record.canRestore() && m_session.pendingHistoryIDs.count(record.id))
            records.push_back(record);
    if (records.empty())
        return;
    m_session.operationDestination = CleaningScreen::history;
    m_model.dismissDialog();
    m_model.processing().beginOperation(int(records.size()));
    // rebuildBatches uses this id to pick currentBatch, so from the first applied record on, the
    // completed page's batch is the one being worked on.
    m_session.currentOperationID = batchID;
    // The cancellation is read only after beginOperation, so the run holds the one in force once
    // the operation has begun.
    auto persistence = std::make_shared<SpaceCleaningPersistence>(m_session.historyStore, m_session.cancellation);
    auto task = std::make_shared<SpaceCleaningTask>();
    // From here refusesHistoryAction answers yes, which keeps a second restore or purge from
    // starting during this one.
    m_session.setTask(task);
    startTrashRun(std::move(records),
                  renameConflicts ? SpaceCleaningRestoreConflict::rename : SpaceCleaningRestoreConflict::skip,
                  std::move(persistence), std::move(task));
}

void CleaningHistoryModel::purgeBatch(const Uuid &batchID)
{
    if (m_session.dialog != CleaningDialog::purge(batchID) || !m_session.acknowledgement)
        return;
    if (refusesHistoryAction() || !m_session.historyStore)
        return;
    // Every item of the batch still in the Trash, whatever the dialog listed.
    std::vector<SpaceCleaningRecord> records;
    for (const auto &record : m_records)
        if (record.operationID == batchID && record.canRestore())
            records.push_back(record);
    if (records.empty())
        return;
    m_session.operationDestination = CleaningScreen::history;
    m_model.dismissDialog();
    m_model.processing().beginOperation(int(records.size()));
    m_session.currentOperationID = batchID;
    auto persistence = std::make_shared<SpaceCleaningPersistence>(m_session.historyStore, m_session.cancellation);
    auto task = std::make_shared<SpaceCleaningTask>();
    m_session.setTask(task);
    // The missing conflict rule is what makes this run a purge.
    startTrashRun(std::move(records), std::nullopt, std::move(persistence), std::move(task));
}

void CleaningHistoryModel::startTrashRun(std::vector<SpaceCleaningRecord> records,
                                         std::optional<SpaceCleaningRestoreConflict> restoreConflict,
                                         std::shared_ptr<SpaceCleaningPersistence> persistence,
                                         std::shared_ptr<SpaceCleaningTask> task)
{
    // A restore when a conflict rule is given, a purge otherwise.
    struct Run
    {
        std::vector<SpaceCleaningRecord> records;
        std::optional<SpaceCleaningRestoreConflict> conflict;
        // Places whose earlier results may be outdated. willStart and finished add to it and ended
        // reads it; the work step leaves it alone.
        std::vector<SpaceCleaningURL> touched;
        SpaceCleaningItemInputs inputs;
        ZazovoruVoda::SpaceCleaningTransaction::TrashDeparture departed;
        std::shared_ptr<SpaceCleaningCancellation> cancellation;
        std::shared_ptr<SpaceCleaningPersistence> persistence;
    };
    // The values follow the field order of Run, and the empty braces are the touched list. Inputs
    // and the departure callback are gathered now, so the work step needs nothing from the model.
    auto run = std::make_shared<Run>(Run{std::move(records),
                                         restoreConflict,
                                         {},
                                         m_model.processing().itemInputs(),
                                         trashDeparture(),
                                         m_session.cancellation,
                                         std::move(persistence)});
    QPointer<CleaningHistoryModel> self(this);

    SpaceCleaningItemRun::Steps steps;
    steps.count = run->records.size();
    // A stop or a failed save holds back the items not yet started, while the current item runs to
    // its end.
    steps.mayStart = [run](std::size_t) { return !run->cancellation->isCancelled() && !run->persistence->problem(); };
    steps.willStart = [self, run](std::size_t index) {
        const SpaceCleaningRecord &record = run->records[index];
        if (self) {
            self->m_session.processingItem = record.candidate.title;
            self->m_session.announce();
        }
        // Noted before the work begins, so the former place counts as touched even if the restore
        // then fails.
        if (run->conflict)
            run->touched.push_back(record.candidate.url);
    };
    steps.work = [run](std::size_t index) {
        const SpaceCleaningRecord &record = run->records[index];
        const auto &inputs = run->inputs;
        // Handed to the transaction so that it can save states while it works, not only the final
        // record.
        const auto persist = [run](const SpaceCleaningRecord &saved) { run->persistence->persist(saved); };
        // The item being restored or deleted is never interrupted: its cancellation query always answers no.
        if (run->conflict)
            return ZazovoruVoda::SpaceCleaningTransaction::restore(
                record, *run->conflict, [] { return false; },
                [&inputs, &record](const SpaceCleaningCandidate &) {
                    // This callback refers to locals of the work step and is valid only during the
                    // restore call; it must not be stored for later.
                    return SpaceCleaningItemChecks::trash(inputs, record);
                },
                persist, run->departed);
        return ZazovoruVoda::SpaceCleaningTransaction::purge(
            record, true, [] { return false; },
            [&inputs, &record](const SpaceCleaningCandidate &candidate) {
                return SpaceCleaningItemChecks::purge(inputs, record, candidate);
            },
            persist, run->departed);
    };
    steps.finished = [self, run](std::size_t, const SpaceCleaningRecord &record) {
        // A restore under a new name lands beside the former place: results there are stale too.
        if (run->conflict && record.restoredURL)
            run->touched.push_back(*record.restoredURL);
        if (self) {
            self->applyRecord(record);
            // Counts every item that comes back, whatever its outcome, so progress also advances
            // past failures.
            ++self->m_session.processingCompleted;
            self->m_session.announce();
        }
        return !run->persistence->problem();
    };
    steps.ended = [self, run, task] {
        if (!self) {
            task->finish();
            return;
        }
        std::vector<SpaceCleaningURL> touched = run->touched;
        // A purge reports the locations held in the records as they were given, before the run
        // changed them. This covers every selected item, including those a stop kept from
        // starting.
        if (!run->conflict)
            for (const auto &record : run->records)
                if (record.locationURL)
                    touched.push_back(*record.locationURL);
        self->m_model.processing().finishOperation(run->persistence->problem(), touched, {}, task);
    };
    // The steps share ownership of run, which keeps the records and inputs alive until the last
    // step is released.
    SpaceCleaningItemRun::start(*m_session.services.workExecutor, std::move(steps));
}

} // namespace QuorvelDarireri
