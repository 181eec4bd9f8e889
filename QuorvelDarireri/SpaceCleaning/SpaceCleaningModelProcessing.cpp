/*
 * Takes a selected set of findings through confirmation, the cleanup run and the tidying of the
 * result list afterwards. requestCleanup opens the confirmation, which records the selected ids,
 * and beginProcessing starts only while that dialog is open and the selection still equals the
 * record. startCleanupRun then hands step callbacks to SpaceCleaningItemRun; they share one Run
 * object, so the work can go on without the model. When the run ends, finishOperation picks the
 * message, retires results, clears the task and only then releases the waiters. The task, the
 * cancellation flag and the history error are shared state that decides what may start.
 */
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

// Gathers what the policy and activity checks need into one value. startCleanupRun calls it once
// and stores the result in the Run, so the work step reads the bundle and never reaches into the
// model.
SpaceCleaningItemInputs SpaceCleaningModel::itemInputs() const
{
    SpaceCleaningItemInputs inputs;
    inputs.homeDirectory = SpaceCleaningURL::fileURL(m_homeDirectory.string(), true);
    inputs.environment = placesEnvironment();
    inputs.runtime = m_runtime;
    inputs.declarations = m_declarations;
    inputs.toolActivity = m_services.toolActivity;
    return inputs;
}

// Counts rows in the cached selection. A result above zero makes requestCleanup wait for the tick
// even when the method is Trash.
int SpaceCleaningModel::selectedSimulatorCount() const
{
    int count = 0;
    for (const auto &row : m_selectedItemCache)
        if (row.isSimulator)
            ++count;
    return count;
}

// The shared gate for opening a confirmation: it refuses while a task runs, while frozen for
// quitting, when results need a new scan, after a history error, or with nothing selected. A
// failed record write sets m_historyError in finishOperation, so it also blocks the next cleanup
// here.
bool SpaceCleaningModel::refusesCleanup() const
{
    return m_task || m_frozenForQuit || m_requiresRescan || m_historyError || m_selectedItemCache.empty();
}

void SpaceCleaningModel::requestCleanup()
{
    if (refusesCleanup())
        return;
    // The dialog is opened even for a plain Trash cleanup, because beginProcessing returns at once
    // unless a confirm dialog is showing and m_confirmedIDs matches the selection.
    presentCleanupConfirmation();
    // An irreversible deletion (the permanent method, or a simulator, which never goes to the Trash) waits in the
    // confirmation for the tick; a plain Trash cleanup starts at once.
    if (m_method == SpaceCleaningMethod::permanent || selectedSimulatorCount() > 0)
        return;
    beginProcessing(SpaceCleaningMethod::trash, m_rememberMethod);
}

void SpaceCleaningModel::presentCleanupConfirmation()
{
    if (refusesCleanup())
        return;
    // Freezes which rows the user is agreeing to. If the selection changes from {A, B} to {A, B,
    // C} while the dialog is open, beginProcessing sees the difference and does nothing.
    m_confirmedIDs.clear();
    for (const auto &row : m_selectedItemCache)
        m_confirmedIDs.insert(row.id);
    // Reset on each opening, so a tick given in an earlier dialog cannot approve this one.
    m_acknowledgement = false;
    m_dialog = CleaningDialog::confirm();
    announce();
}

bool SpaceCleaningModel::refusesMethodChange() const
{
    // The method is also locked while the confirmation is showing, so that the dialog and the
    // method it was opened for stay in step.
    return m_task || m_frozenForQuit || (m_dialog && m_dialog->kind == CleaningDialog::Kind::confirm);
}

void SpaceCleaningModel::setMethod(SpaceCleaningMethod method)
{
    if (refusesMethodChange())
        return;
    m_method = method;
    if (m_rememberMethod)
        saveMethodPreference(method);
    announce();
}

void SpaceCleaningModel::setRememberMethod(bool remember)
{
    if (refusesMethodChange())
        return;
    // Turning the option on stores the current method straight away. Turning it off removes a
    // stored preference if there is one; otherwise only the flag needs dropping.
    if (remember)
        saveMethodPreference(m_method);
    else if (m_hasSavedMethod)
        clearMethodPreference();
    else
        m_rememberMethod = false;
    announce();
}

// Checks everything that could refuse the run before it changes any state, so an early return
// leaves the dialog, the selection and the saved preference as they were. After the last check it
// stores the preference, closes the dialog, sets up the operation and starts the run.
void SpaceCleaningModel::beginProcessing(SpaceCleaningMethod method, bool remember)
{
    if (!m_dialog || m_dialog->kind != CleaningDialog::Kind::confirm || !canClean())
        return;
    CleaningIDSet selected;
    for (const auto &row : m_selectedItemCache)
        selected.insert(row.id);
    if (selected != m_confirmedIDs)
        return;
    if (method == SpaceCleaningMethod::permanent && !m_acknowledgement)
        return;
    if (!m_historyStore)
        return;
    // The candidates are copied out here, before beginOperation empties the selection they are
    // looked up from.
    std::vector<SpaceCleaningCandidate> items;
    for (const auto &row : m_selectedItemCache) {
        const auto found = m_candidates.find(row.id);
        if (found != m_candidates.end())
            items.push_back(found->second);
    }
    // A selected row without a candidate stops the whole cleanup. With three confirmed ids and two
    // candidates found, nothing is processed, rather than two items silently standing for three.
    if (items.size() != m_confirmedIDs.size())
        return;
    // Taken as a local so the run carries the answer given in this dialog; a later reset of
    // m_acknowledgement does not reach it. Without the tick, one simulator among the items is
    // enough to refuse, whatever the method.
    const bool acknowledged = m_acknowledgement;
    if (!acknowledged)
        for (const auto &item : items)
            if (item.simulator)
                return;

    if (remember)
        saveMethodPreference(method);
    else if (m_hasSavedMethod) {
        clearMethodPreference();
    }
    m_operationDestination = CleaningScreen::completed;
    dismissDialog();
    // Has to come before the persistence object is built: it installs the new cancellation flag
    // that the persistence and the run then share. The item count is also read here, before the
    // vector is moved away.
    beginOperation(int(items.size()));
    m_currentOperationID = Uuid::random();
    auto persistence = std::make_shared<SpaceCleaningPersistence>(m_historyStore, m_cancellation);
    auto task = std::make_shared<SpaceCleaningTask>();
    setTask(task);
    startCleanupRun(std::move(items), method, acknowledged, std::move(persistence), std::move(task));
}

void SpaceCleaningModel::beginOperation(int count)
{
    installCancellation();
    setSelectedIDs({});
    m_detailID.reset();
    m_currentBatch.reset();
    m_processingCompleted = 0;
    m_processingTotal = count;
    m_processingItem = "正在核验所选项目";
    m_screen = CleaningScreen::processing;
    announce();
}

void SpaceCleaningModel::startCleanupRun(std::vector<SpaceCleaningCandidate> items, SpaceCleaningMethod method,
                                         bool acknowledged, std::shared_ptr<SpaceCleaningPersistence> persistence,
                                         std::shared_ptr<SpaceCleaningTask> task)
{
    // State shared by the step callbacks through a shared_ptr, so it lives as long as a callback
    // does, even if the model is destroyed first. The mover is a plain pointer that the run does
    // not own, so it must stay valid until the run ends.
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
    // m_currentOperationID is dereferenced without a test, so the caller must have set it;
    // beginProcessing does so just before.
    auto run = std::make_shared<Run>(Run{std::move(items), 0, *m_currentOperationID, method, acknowledged, itemInputs(),
                                         m_mover, m_cancellation, std::move(persistence)});
    // The callbacks that touch the model test this pointer first, since it becomes null when the
    // model is destroyed.
    QPointer<SpaceCleaningModel> self(this);

    SpaceCleaningItemRun::Steps steps;
    steps.count = run->items.size();
    // Asked only between items: the item in flight always runs to its durable end.
    steps.mayStart = [run](std::size_t) { return !run->cancellation->isCancelled() && !run->persistence->problem(); };
    steps.willStart = [self, run](std::size_t index) {
        if (self) {
            self->m_processingItem = run->items[index].title;
            self->announce();
        }
        // Counted outside the model test, so the number is right even when the model is gone. It
        // is raised before the work begins, so an item that then fails still counts as touched.
        run->started = index + 1;
    };
    steps.work = [run](std::size_t index) {
        const SpaceCleaningCandidate &candidate = run->items[index];
        // A simulator is always deleted for good, so it needs the tick even in a Trash run.
        const bool permanentConfirmed =
            run->method == SpaceCleaningMethod::permanent || (candidate.simulator && run->acknowledged);
        const auto &inputs = run->inputs;
        // The stop callback given to the transaction answers false every time, so a stop request
        // cannot break off an item halfway; mayStart is where it takes effect. Records go to the
        // persistence during the transaction, and a failed write shows up in problem().
        return ZazovoruVoda::SpaceCleaningTransaction::execute(
            candidate, run->operationID, run->method, permanentConfirmed, *run->mover, [] { return false; },
            [&inputs](const SpaceCleaningCandidate &item) { return SpaceCleaningItemChecks::policy(inputs, item); },
            [&inputs](const SpaceCleaningCandidate &item, const SpaceCleaningURL &location) {
                return SpaceCleaningItemChecks::activity(inputs, item, location);
            },
            [run](const SpaceCleaningRecord &record) { run->persistence->persist(record); });
    };
    steps.finished = [self, run](std::size_t, const SpaceCleaningRecord &record) {
        if (self) {
            self->applyRecord(record);
            ++self->m_processingCompleted;
            self->announce();
        }
        return !run->persistence->problem();
    };
    // Splits the items at the started count. With five items and a stop after the third, items 0
    // to 2 become touched and 3 to 4 stay selected. If the model is gone, the task is still
    // finished so that its waiters are not left hanging.
    steps.ended = [self, run, task] {
        if (!self) {
            task->finish();
            return;
        }
        std::vector<SpaceCleaningURL> touched;
        for (std::size_t i = 0; i < run->started; ++i)
            touched.push_back(run->items[i].url);
        CleaningIDSet keep;
        for (std::size_t i = run->started; i < run->items.size(); ++i)
            keep.insert(run->items[i].id);
        self->finishOperation(run->persistence->problem(), touched, keep, task);
    };
    SpaceCleaningItemRun::start(*m_services.workExecutor, std::move(steps));
}

void SpaceCleaningModel::finishOperation(const std::optional<std::string> &problem,
                                         const std::vector<SpaceCleaningURL> &touched, const CleaningIDSet &keep,
                                         const std::shared_ptr<SpaceCleaningTask> &task)
{
    if (problem) {
        // A failed write also sets the stop flag; only the write failure is told.
        m_historyError = *problem;
        setMessage("清理记录未能安全保存，已暂停后续操作。" + *problem);
    } else if (m_cancellation->isCancelled()) {
        // With five items in total and three completed, two are reported as not started. The lower
        // bound keeps the message from showing a negative number.
        const int left = std::max(0, m_processingTotal - m_processingCompleted);
        setMessage("已停止后续处理。另有 " + std::to_string(left) + " 项未开始；实际处理结果与可恢复项目见下方记录。");
    } else {
        setMessage(std::nullopt);
    }
    retireProcessedResults(touched, keep);
    rebuildBatches();
    // The screen and the disk reading follow before the waiters run, so a quit that waited for this run finds the
    // whole ending done.
    setTask(nullptr);
    m_screen = m_operationDestination;
    announce();
    refreshDiskCapacity();
    if (task)
        task->finish();
}

CleaningIDSet SpaceCleaningModel::retiredResults(const std::vector<SpaceCleaningURL> &touched) const
{
    return CleaningRetireRule::retired(touched, m_candidates);
}

// Drops results made stale by the touched locations and reselects the items the run never reached.
// Projection is suspended while candidates, sizes and selection disagree with each other, and is
// resumed before the new index goes in.
void SpaceCleaningModel::retireProcessedResults(const std::vector<SpaceCleaningURL> &touched, const CleaningIDSet &keep)
{
    const CleaningIDSet retired = retiredResults(touched);
    m_suspendsResultProjection = true;
    if (!retired.empty()) {
        for (const auto &id : retired) {
            m_candidates.erase(id);
            m_directorySizes.erase(id);
            m_recommendedIDs.erase(id);
            m_automaticallySelectedIDs.erase(id);
        }
        // items() still holds the old rows here, so the count covers rows that really were in the
        // list, not just retired ids.
        for (const auto &row : items())
            if (retired.count(row.id))
                ++m_retiredResultCount;
    }
    // An item that never started can still have been retired along with a touched location, so
    // only ids that still have a candidate are selected again.
    CleaningIDSet kept;
    for (const auto &id : keep)
        if (m_candidates.count(id))
            kept.insert(id);
    setSelectedIDs(std::move(kept));
    ++m_selectionRevision;
    m_resultScrollID.reset();
    m_resultScrollResetID = Uuid::random();
    m_suspendsResultProjection = false;
    if (!retired.empty()) {
        std::vector<CleaningItemDisplay> remaining;
        remaining.reserve(items().size());
        for (const auto &row : items())
            if (!retired.count(row.id))
                remaining.push_back(row);
        installResultIndex(std::make_shared<const CleaningResultsIndex>(std::move(remaining), m_recommendedIDs));
    } else {
        refreshSelectionCaches();
        scheduleResultProjection();
    }
}

} // namespace QuorvelDarireri
