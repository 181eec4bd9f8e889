/*
 * Carries a cleanup from the button press to the final screen, with the shared session as the
 * state all steps read and write. A request first snapshots the selection into a confirmation, and
 * beginProcessing goes on only if that snapshot still matches. It then resets the progress,
 * installs a fresh stop flag and hands the items to a step runner whose callbacks execute, record
 * and count them one at a time. When the run ends, finishOperation picks the notice, drops results
 * that no longer hold, switches the screen and only then releases whoever waits on the task.
 */
#include "QuorvelDarireri/ModelWork/FreedMemory.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningRetireRule.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningCancellation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningItemChecks.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningItemRun.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPersistence.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileOperating.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransaction.h"

#include <QPointer>
#include <memory>
#include <string>
#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::SpaceCleaningCandidate;
using ZazovoruVoda::SpaceCleaningMethod;
using ZazovoruVoda::SpaceCleaningRecord;
using ZazovoruVoda::SpaceCleaningURL;
using ZazovoruVoda::Uuid;

// The path is built from the `model` parameter, not from `m_model`: members initialize in
// declaration order, and `m_preferenceURL` is declared before the reference, which is not bound
// yet at that point. The model must therefore be able to answer `dataDirectory()` when it makes
// this object.
CleaningProcessingModel::CleaningProcessingModel(SpaceCleaningModel &model, CleaningSession &session)
    : m_preferenceURL(model.dataDirectory() / "preferences.json"), m_model(model), m_session(session)
{
    m_session.mover = m_session.services.mover;
}

SpaceCleaningItemInputs CleaningProcessingModel::itemInputs() const
{
    SpaceCleaningItemInputs inputs;
    inputs.homeDirectory = SpaceCleaningURL::fileURL(m_session.homeDirectory.string(), true);
    inputs.environment = m_session.placesEnvironment();
    inputs.runtime = m_session.runtime;
    inputs.declarations = m_session.declarations;
    inputs.toolActivity = m_session.services.toolActivity;
    return inputs;
}

int CleaningResultsModel::selectedSimulatorCount() const
{
    // Counts from the same cached selection that the confirmation snapshots, so the decision to
    // wait for the tick and the confirmed items rest on one source.
    int count = 0;
    for (const auto &row : m_session.selectedItemCache)
        if (row.isSimulator)
            ++count;
    return count;
}

bool CleaningProcessingModel::refusesCleanup() const
{
    // Besides a running task or an empty selection, an earlier history write failure blocks new
    // cleanups: finishOperation leaves it in `historyError`, and this test keeps refusing while it
    // is set.
    return m_session.task || m_session.frozenForQuit || m_session.requiresRescan || m_session.historyError ||
           m_session.selectedItemCache.empty();
}

void CleaningProcessingModel::requestCleanup()
{
    if (refusesCleanup())
        return;
    // This has to come before beginProcessing even for a cleanup that starts at once, because
    // beginProcessing returns unless a confirm dialog is open and `confirmedIDs` matches the
    // selection.
    presentCleanupConfirmation();
    // An irreversible deletion (the permanent method, or a simulator, which never goes to the Trash) waits in the
    // confirmation for the tick; a plain Trash cleanup starts at once.
    if (m_session.method == SpaceCleaningMethod::permanent || m_model.results().selectedSimulatorCount() > 0)
        return;
    beginProcessing(SpaceCleaningMethod::trash, m_session.rememberMethod);
}

void CleaningProcessingModel::presentCleanupConfirmation()
{
    if (refusesCleanup())
        return;
    // The IDs are a snapshot of what the user is shown. beginProcessing compares it with the
    // selection at that later moment, so a selection changed in between cannot be cleaned under an
    // old confirmation.
    m_session.confirmedIDs.clear();
    for (const auto &row : m_session.selectedItemCache)
        m_session.confirmedIDs.insert(row.id);
    // Each confirmation starts without the tick, so one given for an earlier set of items does not
    // carry over.
    m_session.acknowledgement = false;
    m_session.dialog = CleaningDialog::confirm();
    m_session.announce();
}

bool CleaningProcessingModel::refusesMethodChange() const
{
    // While the confirmation is open the method stays fixed here; the choice made in the dialog
    // reaches beginProcessing as its arguments instead.
    return m_session.task || m_session.frozenForQuit ||
           (m_session.dialog && m_session.dialog->kind == CleaningDialog::Kind::confirm);
}

void CleaningProcessingModel::setMethod(SpaceCleaningMethod method)
{
    if (refusesMethodChange())
        return;
    m_session.method = method;
    if (m_session.rememberMethod)
        saveMethodPreference(method);
    m_session.announce();
}

void CleaningProcessingModel::setRememberMethod(bool remember)
{
    if (refusesMethodChange())
        return;
    // Switching on writes the current method at once. Switching off removes the document if one
    // was saved; otherwise there is only the flag to clear.
    if (remember)
        saveMethodPreference(m_session.method);
    else if (m_hasSavedMethod)
        clearMethodPreference();
    else
        m_session.rememberMethod = false;
    m_session.announce();
}

void CleaningProcessingModel::beginProcessing(SpaceCleaningMethod method, bool remember)
{
    if (!m_session.dialog || m_session.dialog->kind != CleaningDialog::Kind::confirm || !m_model.canClean())
        return;
    CleaningIDSet selected;
    for (const auto &row : m_session.selectedItemCache)
        selected.insert(row.id);
    // Whole sets are compared, not sizes: confirming A and B and then selecting A and C gives two
    // items both times, yet it is refused.
    if (selected != m_session.confirmedIDs)
        return;
    if (method == SpaceCleaningMethod::permanent && !m_session.acknowledgement)
        return;
    if (!m_session.historyStore)
        return;
    std::vector<SpaceCleaningCandidate> items;
    for (const auto &row : m_session.selectedItemCache) {
        // A row whose candidate is gone is skipped here, and the size check below then refuses the
        // whole run. With three confirmed rows and two candidates found, nothing is cleaned rather
        // than two of the three.
        if (std::optional<SpaceCleaningCandidate> found = m_session.candidates.find(row.id))
            items.push_back(std::move(*found));
    }
    if (items.size() != m_session.confirmedIDs.size())
        return;
    // The tick is copied now and travels with the run, so later dialogs that reset the session's
    // value do not affect items already under way. Without it, a single simulator among the items
    // refuses the run, even for the Trash method.
    const bool acknowledged = m_session.acknowledgement;
    if (!acknowledged)
        for (const auto &item : items)
            if (item.simulator)
                return;

    if (remember)
        saveMethodPreference(method);
    else if (m_hasSavedMethod) {
        clearMethodPreference();
    }
    // finishOperation reads this as the screen to show, so it is set before the run can end.
    m_session.operationDestination = CleaningScreen::completed;
    m_model.dismissDialog();
    // The order matters from here: beginOperation empties the selection, so the items had to be
    // collected before it, and it installs the new stop flag that the persistence object below
    // must share with the run. The operation ID must also exist before startCleanupRun, which
    // dereferences it.
    beginOperation(int(items.size()));
    m_session.currentOperationID = Uuid::random();
    auto persistence = std::make_shared<SpaceCleaningPersistence>(m_session.historyStore, m_session.cancellation);
    auto task = std::make_shared<SpaceCleaningTask>();
    m_session.setTask(task);
    startCleanupRun(std::move(items), method, acknowledged, std::move(persistence), std::move(task));
}

void CleaningProcessingModel::beginOperation(int count)
{
    m_session.installCancellation();
    m_model.results().setSelectedIDs({});
    m_session.detailID.reset();
    m_session.currentBatch.reset();
    m_session.processingCompleted = 0;
    m_session.processingTotal = count;
    m_session.processingItem = "正在核验所选项目";
    m_session.screen = CleaningScreen::processing;
    m_session.announce();
}

void CleaningProcessingModel::startCleanupRun(std::vector<SpaceCleaningCandidate> items, SpaceCleaningMethod method,
                                              bool acknowledged, std::shared_ptr<SpaceCleaningPersistence> persistence,
                                              std::shared_ptr<SpaceCleaningTask> task)
{
    // Everything the callbacks need, held by one shared pointer that each of them captures, so it
    // outlives this function and does not depend on the model still existing.
    struct Run
    {
        std::vector<SpaceCleaningCandidate> items;
        std::size_t started = 0;
        Uuid operationID;
        SpaceCleaningMethod method;
        bool acknowledged;
        SpaceCleaningItemInputs inputs;
        ZazovoruVoda::SpaceCleaningFileOperating *mover;
        std::shared_ptr<SpaceCleaningCancellation> cancellation;
        std::shared_ptr<SpaceCleaningPersistence> persistence;
    };
    auto run =
        std::make_shared<Run>(Run{std::move(items), 0, *m_session.currentOperationID, method, acknowledged,
                                  itemInputs(), m_session.mover, m_session.cancellation, std::move(persistence)});
    QPointer<CleaningProcessingModel> self(this);

    SpaceCleaningItemRun::Steps steps;
    // The count comes from `run->items`, since the `items` parameter has been moved from.
    steps.count = run->items.size();
    // Asked only between items: the item in flight always runs to its durable end.
    steps.mayStart = [run](std::size_t) { return !run->cancellation->isCancelled() && !run->persistence->problem(); };
    steps.willStart = [self, run](std::size_t index) {
        if (self) {
            self->m_session.processingItem = run->items[index].title;
            self->m_session.announce();
        }
        // Stored as a count, outside the check on the model, so it stays right for the split in
        // `ended`. An item counts as started before its work begins, because it may be changed on
        // disk even if its work fails.
        run->started = index + 1;
    };
    steps.work = [run](std::size_t index) {
        const SpaceCleaningCandidate &candidate = run->items[index];
        // A simulator is always deleted for good, so it needs the tick even in a Trash run.
        const bool permanentConfirmed =
            run->method == SpaceCleaningMethod::permanent || (candidate.simulator && run->acknowledged);
        const auto &inputs = run->inputs;
        return ZazovoruVoda::SpaceCleaningTransaction::execute(
            candidate, run->operationID, run->method, permanentConfirmed, *run->mover, [] { return false; },
            [&inputs](const SpaceCleaningCandidate &item) { return SpaceCleaningItemChecks::policy(inputs, item); },
            [&inputs](const SpaceCleaningCandidate &item, const SpaceCleaningURL &location) {
                return SpaceCleaningItemChecks::activity(inputs, item, location);
            },
            [run](const SpaceCleaningRecord &record) { run->persistence->persist(record); });
    };
    steps.finished = [self, run](std::size_t, const SpaceCleaningRecord &record) {
        // The record is applied and counted even when its write failed; the return value then
        // stops the run before the next item.
        if (self) {
            self->m_model.history().applyRecord(record);
            ++self->m_session.processingCompleted;
            self->m_session.announce();
        }
        return !run->persistence->problem();
    };
    steps.ended = [self, run, task] {
        // With the model gone there is no screen or result list to update, but the task must still
        // finish or its waiters would never be released.
        if (!self) {
            task->finish();
            return;
        }
        std::vector<SpaceCleaningURL> touched;
        // Splits the items at `started`. With five items and a stop after the second, items 0 and
        // 1 are touched and items 2 to 4 are kept, so they can be selected again.
        for (std::size_t i = 0; i < run->started; ++i)
            touched.push_back(run->items[i].url);
        CleaningIDSet keep;
        for (std::size_t i = run->started; i < run->items.size(); ++i)
            keep.insert(run->items[i].id);
        self->finishOperation(run->persistence->problem(), touched, keep, task);
    };
    SpaceCleaningItemRun::start(*m_session.services.workExecutor, std::move(steps));
}

void CleaningProcessingModel::finishOperation(const std::optional<std::string> &problem,
                                              const std::vector<SpaceCleaningURL> &touched, const CleaningIDSet &keep,
                                              const std::shared_ptr<SpaceCleaningTask> &task)
{
    if (problem) {
        // A failed write also sets the stop flag; only the write failure is told.
        m_session.historyError = *problem;
        m_session.setMessage("清理记录未能安全保存，已暂停后续操作。" + *problem);
    } else if (m_session.cancellation->isCancelled()) {
        // Total less completed, never below zero: five items with two finished reports three not
        // started.
        const int left = std::max(0, m_session.processingTotal - m_session.processingCompleted);
        m_session.setMessage("已停止后续处理。另有 " + std::to_string(left) +
                             " 项未开始；实际处理结果与可恢复项目见下方记录。");
    } else {
        m_session.setMessage(std::nullopt);
    }
    retireProcessedResults(touched, keep);
    m_model.history().rebuildBatches();
    // The screen and the disk reading follow before the waiters run, so a quit that waited for this run finds the
    // whole ending done.
    m_session.setTask(nullptr);
    m_session.screen = m_session.operationDestination;
    m_session.announce();
    m_model.refreshDiskCapacity();
    if (task)
        task->finish();
    releaseFreedMemorySoon();
}

CleaningIDSet CleaningProcessingModel::retiredResults(const std::vector<SpaceCleaningURL> &touched) const
{
    return CleaningRetireRule::retired(touched, m_session.candidates);
}

void CleaningProcessingModel::retireProcessedResults(const std::vector<SpaceCleaningURL> &touched,
                                                     const CleaningIDSet &keep)
{
    const CleaningIDSet retired = retiredResults(touched);
    // Held while the candidates, the selection and the scroll target change together, and lifted
    // before the list is rebuilt or its projection scheduled below.
    m_session.suspendsResultProjection = true;
    if (!retired.empty()) {
        for (const auto &id : retired) {
            m_session.candidates.erase(id);
            m_session.directorySizes.erase(id);
            m_session.recommendedIDs.erase(id);
            m_session.automaticallySelectedIDs.erase(id);
        }
        // Counts only rows on display, so this must run while the old index is still installed.
        // Retired candidates without a row add nothing.
        for (const auto &row : m_model.results().items())
            if (retired.count(row.id))
                ++m_session.retiredResultCount;
    }
    // An unstarted item can itself be retired, for instance when it lies inside a folder that was
    // cleaned. The candidates were erased above, so looking there drops such an ID from the
    // restored selection.
    CleaningIDSet kept;
    for (const auto &id : keep)
        if (m_session.candidates.count(id))
            kept.insert(id);
    m_model.results().setSelectedIDs(std::move(kept));
    ++m_session.selectionRevision;
    m_session.resultScrollID.reset();
    m_session.resultScrollResetID = Uuid::random();
    m_session.suspendsResultProjection = false;
    if (!retired.empty()) {
        std::vector<CleaningItemDisplay> remaining;
        remaining.reserve(m_model.results().items().size());
        for (const auto &row : m_model.results().items())
            if (!retired.count(row.id))
                remaining.push_back(row);
        // The empty cancellation function means the index build is never cut short, so its default
        // projections are always complete. With ten rows and three retired, a new index is made
        // from the other seven.
        m_model.results().installResultIndex(std::make_shared<const CleaningResultsIndex>(
            std::move(remaining), m_session.recommendedIDs, std::function<bool()>(), m_session.services.sortWorkers));
    } else {
        m_model.results().refreshSelectionCaches();
        m_model.results().scheduleResultProjection();
    }
}

// A stop request only sets the running work's flag; the work ends by itself at its next check.
void CleaningProcessingModel::cancelProcessing()
{
    m_session.cancellation->cancel();
    // This notice stands only until the run ends, when finishOperation replaces it.
    m_session.setMessage("正在完成当前文件的安全收尾，其余项目将取消。");
}

} // namespace QuorvelDarireri
