/*
 * Groups the saved cleaning records into the batches the history page shows, and re-verifies
 * unsettled records in the background. A successful reopen of the store and applyRecord both go
 * through rebuildBatches, which regroups m_records, refills the session's batches and current
 * batch, and announces. Opening the page either retries an unreadable store or starts
 * reconcileHistory, which checks copies on a worker, saves the changed ones and then applies them
 * to the model. m_session.task is the gate: while it is set, opening, closing, reopening and
 * reconciling return at once.
 */
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningCancellation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningItemRun.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPersistence.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningReconciliation.h"

#include <QPointer>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::SpaceCleaningRecord;
using ZazovoruVoda::SpaceCleaningRecordState;
using ZazovoruVoda::Uuid;

CleaningHistoryModel::CleaningHistoryModel(SpaceCleaningModel &model, CleaningSession &session)
    : m_model(model), m_session(session)
{
}

namespace SpaceCleaningModelHistoryRules {

std::string statusText(SpaceCleaningRecordState state)
{
    switch (state) {
    case SpaceCleaningRecordState::prepared:
        return "等待核验";
    case SpaceCleaningRecordState::isolated:
    case SpaceCleaningRecordState::deleting:
    case SpaceCleaningRecordState::restoring:
        return "等待核对";
    case SpaceCleaningRecordState::trashed:
        return "在废纸篓";
    case SpaceCleaningRecordState::deleted:
        return "已永久删除";
    case SpaceCleaningRecordState::restored:
        return "已恢复";
    case SpaceCleaningRecordState::skipped:
        return "已跳过";
    case SpaceCleaningRecordState::cancelled:
        return "已取消";
    case SpaceCleaningRecordState::failed:
        return "处理失败";
    // needsReview leaves the switch for the shared return below, so a state value outside the
    // listed ones also reads as needing a manual check.
    case SpaceCleaningRecordState::needsReview:
        break;
    }
    return "需要手动核对";
}

/// Records a history check looks at: every unsettled step, and Trash cleans in review that a full re-proof of the
/// Trash item may settle.
bool needsCheck(const SpaceCleaningRecord &record)
{
    // A trashed record counts as unsettled although its clean succeeded, because the item can
    // still leave the Trash. Each state not listed is left to canReverify, so a deleted or skipped
    // record is selected only if that says yes.
    switch (record.state) {
    case SpaceCleaningRecordState::prepared:
    case SpaceCleaningRecordState::isolated:
    case SpaceCleaningRecordState::trashed:
    case SpaceCleaningRecordState::deleting:
    case SpaceCleaningRecordState::restoring:
        return true;
    default:
        return ZazovoruVoda::SpaceCleaningTransaction::canReverify(record);
    }
}

std::string describe(const std::exception &error)
{
    // The cast needs the exception by reference: a caller that caught it by value would slice it,
    // and the module's own message would be lost.
    if (const auto *own = dynamic_cast<const ZazovoruVoda::Error *>(&error))
        return own->message();
    return error.what();
}

} // namespace SpaceCleaningModelHistoryRules

CleaningHistoryItemDisplay CleaningHistoryModel::makeHistoryItem(const SpaceCleaningRecord &record,
                                                                 bool historyReadable)
{
    CleaningHistoryItemDisplay item;
    item.id = record.id;
    item.name = record.candidate.title;
    item.bytes = record.candidate.logicalBytes;
    item.allocatedBytes = record.candidate.allocatedBytes;
    item.state = record.state;
    item.statusText = SpaceCleaningModelHistoryRules::statusText(record.state);
    item.explanation = record.explanation;
    if (record.state == SpaceCleaningRecordState::needsReview && record.previousTrashURL)
        item.explanation += " 上次废纸篓位置：" + record.previousTrashURL->path();
    // One condition drives both buttons. With an unreadable history neither is offered, even for a
    // record that could be restored, because the outcome could not be recorded reliably.
    item.canRestore = item.canPurge = record.canRestore() && historyReadable;
    item.originalURL = record.candidate.url;
    // The restored place wins over the recorded location, so a restored item points to where it
    // now lies. With neither set, resultURL stays empty.
    item.resultURL = record.restoredURL ? record.restoredURL : record.locationURL;
    item.isDirectory = record.candidate.isDirectory;
    item.isSimulator = record.candidate.simulator.has_value();
    return item;
}

// The list must hold at least one record, since front() is read without a check; rebuildBatches
// makes a group only when it has a record to put in it.
CleaningHistoryBatchDisplay CleaningHistoryModel::makeBatch(std::vector<const SpaceCleaningRecord *> records,
                                                            bool historyReadable)
{
    // Records with the same createdAt keep the order they were passed in. After the sort the front
    // record is the oldest, so the batch date below is its earliest creation time: records made at
    // 10:02 and 10:01 give a batch dated 10:01.
    std::stable_sort(records.begin(), records.end(), [](const SpaceCleaningRecord *a, const SpaceCleaningRecord *b) {
        return a->createdAt < b->createdAt;
    });
    CleaningHistoryBatchDisplay batch;
    batch.id = records.front()->operationID;
    batch.date = records.front()->createdAt;
    // A Trash run that also deleted a simulator stays a Trash batch.
    batch.method = std::any_of(records.begin(), records.end(),
                               [](const SpaceCleaningRecord *record) {
                                   return record->method == ZazovoruVoda::SpaceCleaningMethod::trash;
                               })
                       ? ZazovoruVoda::SpaceCleaningMethod::trash
                       : ZazovoruVoda::SpaceCleaningMethod::permanent;
    batch.items.reserve(records.size());
    for (const auto *record : records) {
        batch.items.push_back(makeHistoryItem(*record, historyReadable));
        batch.bytes += record->candidate.logicalBytes; // wraps, as every history total does
    }
    return batch;
}

void CleaningHistoryModel::rebuildBatches()
{
    // Read once for the whole rebuild, so code that sets or clears historyError must do so before
    // calling this, or the items keep the old restore and purge flags.
    const bool readable = !m_session.historyError.has_value();
    std::vector<Uuid> order;
    // The groups hold pointers into m_records, which therefore must not change until every batch
    // has been made.
    std::map<Uuid, std::vector<const SpaceCleaningRecord *>> groups;
    for (const auto &record : m_records) {
        // The map is sorted by id, so the separate order list keeps the order of first appearance.
        // Records of operations B, A, B give the order B, A, with two records in B.
        auto &group = groups[record.operationID];
        if (group.empty())
            order.push_back(record.operationID);
        group.push_back(&record);
    }
    std::vector<CleaningHistoryBatchDisplay> batches;
    batches.reserve(order.size());
    for (const auto &id : order)
        batches.push_back(makeBatch(std::move(groups[id]), readable));
    // Newest batch first; batches with equal dates keep their order of first appearance.
    std::stable_sort(
        batches.begin(), batches.end(),
        [](const CleaningHistoryBatchDisplay &a, const CleaningHistoryBatchDisplay &b) { return b.date < a.date; });
    m_session.batches = std::move(batches);
    // currentBatch is a copy, not a view into batches, so it is refreshed on each rebuild. It
    // stays empty when no operation is current or when that operation has no records left.
    m_session.currentBatch.reset();
    if (m_session.currentOperationID) {
        for (const auto &batch : m_session.batches)
            if (batch.id == *m_session.currentOperationID) {
                m_session.currentBatch = batch;
                break;
            }
    }
    m_session.announce();
}

// The argument must not refer to an element of m_records: the old entry is erased before the new
// one is copied in.
void CleaningHistoryModel::applyRecord(const SpaceCleaningRecord &record)
{
    // Replacing means erasing and appending, so updating B in A, B, C gives A, C, B. makeBatch
    // sorts by creation time again, which puts B back between A and C when their times differ. An
    // unknown id is simply added.
    std::erase_if(m_records, [&record](const SpaceCleaningRecord &existing) { return existing.id == record.id; });
    m_records.push_back(record);
    rebuildBatches();
}

void CleaningHistoryModel::openHistory()
{
    if (m_session.task)
        return;
    // Opened again from the history screen itself, this stores history as the previous screen;
    // closeHistory then falls back to the start screen instead of returning to history.
    m_session.previousScreen = m_session.screen;
    m_session.screen = CleaningScreen::history;
    m_session.announce();
    if (m_session.historyError)
        reopenHistoryStore();
    else
        reconcileHistory();
}

void CleaningHistoryModel::reopenHistoryStore()
{
    // Does nothing unless an error stands, so callers may call it without checking first.
    if (!m_session.historyError || m_session.task || m_session.frozenForQuit)
        return;
    const bool hadMessage = m_session.message.has_value();
    try {
        // The new store is built in a local variable first. If the constructor throws, the session
        // keeps the store it had and only the error and message change.
        auto store = std::make_shared<ZazovoruVoda::SpaceCleaningHistoryStore>(
            ZazovoruVoda::SpaceCleaningURL::fileURL((m_session.dataDirectory / "history.json").string()));
        m_session.historyStore = std::move(store);
    } catch (const std::exception &error) {
        m_session.historyError = SpaceCleaningModelHistoryRules::describe(error);
        m_session.setMessage("清理记录仍无法可靠读取，原文件已保留；扫描仍可使用，文件处理继续暂停。");
        return;
    }
    m_records = m_session.historyStore->records();
    // Cleared before the two calls below: rebuildBatches would otherwise still disable restore and
    // purge, and reconcileHistory would return at its first check.
    m_session.historyError.reset();
    if (hadMessage)
        m_session.setMessage(std::nullopt);
    rebuildBatches();
    reconcileHistory();
}

void CleaningHistoryModel::reconcileHistory()
{
    if (m_session.task || m_session.frozenForQuit || m_session.historyError || !m_session.historyStore)
        return;
    // The worker gets copies, since m_records may be changed by applyRecord while the checks run.
    std::vector<SpaceCleaningRecord> selected;
    for (const auto &record : m_records)
        if (SpaceCleaningModelHistoryRules::needsCheck(record))
            selected.push_back(record);
    // Leaves before a task or cancellation is installed, so a history with nothing to check does
    // not block other actions.
    if (selected.empty())
        return;

    auto cancellation = m_session.installCancellation();
    m_session.isReconcilingHistory = true;
    auto persistence = std::make_shared<SpaceCleaningPersistence>(m_session.historyStore, cancellation);
    auto task = std::make_shared<SpaceCleaningTask>();
    m_session.setTask(task);

    // Shared by the worker step and the finished step. It is not changed after this, so an index
    // means the same record in both, and the original stays available for comparison.
    auto records = std::make_shared<std::vector<SpaceCleaningRecord>>(std::move(selected));
    QPointer<CleaningHistoryModel> self(this);
    SpaceCleaningItemRun::Steps steps;
    steps.count = records->size();
    steps.mayStart = [cancellation](std::size_t) { return !cancellation->isCancelled(); };
    // The check runs on the worker; saving it too, so that the GUI thread never waits on the disk.
    // The mover finds a clean whose move into the Trash was done but not yet recorded, and lets an isolated item go
    // back to its place; it outlives the executor that runs this.
    ZazovoruVoda::SpaceCleaningFileOperating *trash = m_session.services.mover;
    // Returns the given record both when nothing changed and when saving failed. The finished step
    // compares against the original, so neither case alters the records shown.
    steps.work = [records, cancellation, persistence, trash](std::size_t index) {
        const SpaceCleaningRecord &given = (*records)[index];
        const auto isCancelled = [cancellation] { return cancellation->isCancelled(); };
        SpaceCleaningRecord checked =
            trash ? ZazovoruVoda::SpaceCleaningTransaction::settleAtStart(given, isCancelled, *trash)
                  : ZazovoruVoda::SpaceCleaningTransaction::reconcile(given, isCancelled);
        // A changed record is saved even once the check is cancelled: settling returns the given record then,
        // unless it has already moved an item back, which the record must say.
        if (checked == given)
            return given;
        try {
            persistence->store()->record(checked);
        } catch (const std::exception &error) {
            // The exception ends here and becomes the run's stored problem, which the finished and
            // ended steps look at.
            persistence->fail(SpaceCleaningModelHistoryRules::describe(error));
            return given;
        }
        return checked;
    };
    steps.finished = [self, records, cancellation, persistence](std::size_t index, const SpaceCleaningRecord &record) {
        // A changed record came back only once it was saved: it is applied even after a stop or another item's
        // failed save, so the history on disk and the records shown never differ.
        if (self && !(record == (*records)[index]))
            self->applyRecord(record);
        return !cancellation->isCancelled() && !persistence->problem();
    };
    // When the model is already gone, only the task is finished and no session state is touched.
    steps.ended = [self, task, cancellation, persistence] {
        if (!self) {
            task->finish();
            return;
        }
        // A failed save is reported ahead of a stop when both happened. The error is set before
        // rebuildBatches, so every item shown loses its restore and purge buttons.
        if (const auto problem = persistence->problem()) {
            self->m_session.historyError = *problem;
            self->m_session.setMessage(*problem);
            self->rebuildBatches();
        } else if (cancellation->isCancelled()) {
            self->m_session.setMessage("历史核验已停止，原记录保持不变；执行恢复或删除前仍会重新核对。");
        }
        self->m_session.isReconcilingHistory = false;
        self->m_session.finishTask(task);
    };
    SpaceCleaningItemRun::start(*m_session.services.workExecutor, std::move(steps));
}

void CleaningHistoryModel::closeHistory()
{
    if (m_session.task)
        return;
    // Opened from the results page, history returns there; if a rescan is required by then, the
    // start screen is chosen, since the former page would show outdated results.
    m_session.screen = (m_session.previousScreen != CleaningScreen::history && !m_session.requiresRescan)
                           ? m_session.previousScreen
                           : CleaningScreen::start;
    m_session.announce();
}

std::string SpaceCleaningModel::screenTitle(CleaningScreen screen)
{
    switch (screen) {
    case CleaningScreen::start:
    case CleaningScreen::scope:
        return "空间清理";
    case CleaningScreen::scanning:
        return "正在扫描";
    case CleaningScreen::results:
        return "扫描结果";
    case CleaningScreen::processing:
        return "正在处理";
    case CleaningScreen::completed:
        return "处理结果";
    case CleaningScreen::history:
        break;
    }
    return "清理记录";
}

std::string SpaceCleaningModel::screenTitle() const
{
    return screenTitle(m_session.screen);
}

std::string SpaceCleaningModel::historyReturnTitle() const
{
    // Must stay in step with the choice in closeHistory: the fixed text here is the title of the
    // start screen, which is where closing leads in these two cases.
    if (m_session.previousScreen == CleaningScreen::history || m_session.requiresRescan)
        return "空间清理";
    return screenTitle(m_session.previousScreen);
}

std::string SpaceCleaningModel::historyReturnLabel() const
{
    // With results as the previous screen and no rescan required, this gives "返回扫描结果".
    return "返回" + historyReturnTitle();
}

std::string SpaceCleaningModel::screenReturnLabel() const
{
    return "返回" + screenTitle();
}

// A stop request only sets the running work's flag; the work ends by itself at its next check.
void CleaningHistoryModel::cancelHistoryVerification()
{
    m_session.cancellation->cancel();
    // An interim message: when the run ends, its ended step replaces it with the stopped text or
    // with the save problem.
    m_session.setMessage("正在停止历史核验，原记录保持不变。");
}

} // namespace QuorvelDarireri
