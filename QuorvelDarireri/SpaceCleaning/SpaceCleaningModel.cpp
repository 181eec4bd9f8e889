/*
 * Joins four sub-models to one shared session, restores the stored choices and the history while
 * it is being constructed, and carries out navigation, disk readings, revealing and the quit
 * hand-off. The plain setters compare first, so only a real change is announced, and `changed` in
 * turn drives the history model and the reveal notice. Slow reads run on the executors from copied
 * values and weak references, because a queued job may outlive the model. Waiting and quitting
 * both hang their continuation on the running task, or go on at once when there is none.
 */
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/Platform/DiskCapacityReading.h"
#include "QuorvelDarireri/Platform/FileManagerRevealing.h"

#include "ZazovoruVoda/DeviceReaders/MountVolumeName.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"

#include <QPointer>
#include <exception>
#include <system_error>

namespace QuorvelDarireri {

using ZazovoruVoda::Uuid;

SpaceCleaningModel::SpaceCleaningModel(std::filesystem::path dataDirectory, std::filesystem::path homeDirectory,
                                       SpaceCleaningServices services, QObject *parent)
    : QObject(parent), m_session(*this, std::move(services), std::move(dataDirectory), std::move(homeDirectory)),
      m_scan(std::make_unique<CleaningScanModel>(*this, m_session)),
      m_results(std::make_unique<CleaningResultsModel>(*this, m_session)),
      m_history(std::make_unique<CleaningHistoryModel>(*this, m_session)),
      m_processing(std::make_unique<CleaningProcessingModel>(*this, m_session))
{
    // Each reader reports its own failure; the last one met stays visible: history over scan options over scope
    // over method.
    processing().loadMethodPreference();
    // The loads assign `message` directly, so the order of these calls alone decides which notice
    // is left standing.
    scan().loadScopePreference();
    scan().loadScanPreference();
    refreshRunningApplications();
    history().loadHistory();
    refreshDiskCapacity();
    // Connected after the loads, so nothing announced while they run reaches this slot. The
    // history model is the receiver, which ends the connection when that model is destroyed.
    connect(this, &SpaceCleaningModel::changed, m_history.get(), &CleaningHistoryModel::followRestoreConflicts);
    // A file manager's refusal is about an item of the screen it was shown on; on another screen it only takes room.
    connect(this, &SpaceCleaningModel::changed, this, [this] {
        if (m_session.revealNoticeScreen && *m_session.revealNoticeScreen != m_session.screen)
            dropRevealNotice();
    });
}

SpaceCleaningModel::~SpaceCleaningModel()
{
    // Answers still on their way find no model: their guard is this flag, not the QObject.
    *m_session.alive = false;
    // There is a projection to stop only while one is held; the cancellation flag exists at all
    // times and is raised without a check.
    if (m_session.resultProjectionWork)
        m_session.resultProjectionWork->cancel();
    m_session.cancellation->cancel();
}

// ----- screen and visibility -----

void SpaceCleaningModel::setWindowVisible(bool visible)
{
    if (m_windowVisible == visible)
        return;
    m_windowVisible = visible;
    announce();
}

void SpaceCleaningModel::setReduceMotion(bool reduce)
{
    if (m_reduceMotion == reduce)
        return;
    m_reduceMotion = reduce;
    announce();
}

void SpaceCleaningModel::setSystemReducesMotion(bool reduce)
{
    if (m_systemReducesMotion == reduce)
        return;
    m_systemReducesMotion = reduce;
    announce();
}

// A set `revealNoticeScreen` is what marks the current message as a file manager's refusal;
// without it the message belongs to something else and stays.
void SpaceCleaningModel::dropRevealNotice()
{
    if (!m_session.revealNoticeScreen)
        return;
    m_session.setMessage(std::nullopt);
}

void SpaceCleaningModel::setScreen(CleaningScreen screen)
{
    if (m_session.screen == screen)
        return;
    m_session.screen = screen;
    announce();
}

bool SpaceCleaningModel::canClean() const
{
    // An unreadable history blocks cleaning just as a running operation does, which is what the
    // notice set in `loadHistory` promises. With three items selected and `requiresRescan` set the
    // answer is still false: a selection alone is never enough.
    return !isBusy() && !m_session.frozenForQuit && !m_session.requiresRescan && !m_session.historyError &&
           !m_session.selectedItemCache.empty();
}

bool SpaceCleaningModel::shouldAnimate() const
{
    if (!m_windowVisible)
        return false;
    // Only these three screens animate. An open dialog stops the motion even on them, and either
    // of the two reduce-motion settings is enough to do so.
    if (m_session.screen != CleaningScreen::start && m_session.screen != CleaningScreen::scope &&
        m_session.screen != CleaningScreen::scanning)
        return false;
    return !m_reduceMotion && !m_systemReducesMotion && !m_session.dialog;
}

// The row is looked up in the current result index at each call, so hold the pointer no longer
// than that index; null means no details are open, and callers must check.
const CleaningItemDisplay *CleaningResultsModel::detailItem() const
{
    if (!m_session.detailID)
        return nullptr;
    return m_session.resultIndex->item(*m_session.detailID);
}

void SpaceCleaningModel::returnToStart()
{
    if (isBusy())
        return;
    // Done even when the start screen is already showing: `setScreen` would then return early, but
    // the dialog still closes and is announced.
    dismissDialog();
    setScreen(CleaningScreen::start);
}

void SpaceCleaningModel::showResults()
{
    if (isBusy() || results().items().empty())
        return;
    dismissDialog();
    setScreen(CleaningScreen::results);
}

// Announces without comparing, and leaves the acknowledgement and the confirmed IDs as they are;
// only `dismissDialog` clears those.
void SpaceCleaningModel::setDialog(std::optional<CleaningDialog> dialog)
{
    m_session.dialog = std::move(dialog);
    announce();
}

void SpaceCleaningModel::setAcknowledgement(bool acknowledged)
{
    if (m_session.acknowledgement == acknowledged)
        return;
    m_session.acknowledgement = acknowledged;
    announce();
}

// Everything a confirmation has gathered goes together with its dialog. If the IDs or the
// acknowledgement stayed behind, the next dialog would open with consent given for another one.
void SpaceCleaningModel::dismissDialog()
{
    m_session.dialog.reset();
    m_session.confirmedIDs.clear();
    m_session.pendingHistoryIDs.clear();
    m_session.acknowledgement = false;
    announce();
}

// ----- running applications -----

void SpaceCleaningModel::refreshRunningApplications()
{
    if (!m_session.services.runningApplications || !m_session.services.workExecutor)
        return;
    // Read off the GUI thread: the catalogue reads /proc and the desktop entries.
    auto reader = m_session.services.runningApplications;
    // Held weakly so that a slow read does not keep the context alive; if it is gone by then, the
    // list is thrown away. `replace` is called on the worker, not on the GUI thread.
    std::weak_ptr<SpaceCleaningRuntimeContext> runtime = m_session.runtime;
    m_session.services.workExecutor->submit([reader, runtime](const ZazovoruVoda::CancellationToken &) {
        std::vector<ZazovoruVoda::SpaceCleaningURL> running = reader();
        if (auto context = runtime.lock())
            context->replace(std::move(running));
    });
}

// ----- history -----

void CleaningHistoryModel::loadHistory()
{
    const auto file = ZazovoruVoda::SpaceCleaningURL::fileURL((m_session.dataDirectory / "history.json").string());
    try {
        // A throw from any step of this block, the rebuilding and reconciling included, ends in
        // the handler, so a store is kept only when all of them succeeded.
        m_session.historyStore = std::make_shared<ZazovoruVoda::SpaceCleaningHistoryStore>(file);
        m_records = m_session.historyStore->records();
        m_session.historyError.reset();
        rebuildBatches();
        reconcileHistory();
    } catch (const std::exception &error) {
        // The file is not touched: it may be opened again later, and nothing of it is lost meanwhile.
        m_session.historyStore.reset();
        m_records.clear();
        // Besides explaining the failure, this value makes `canClean` answer false until a later
        // load resets it.
        m_session.historyError = error.what();
        m_session.message = "清理历史无法读取，原文件已保留；扫描仍可使用，文件处理已暂停。";
    }
    m_session.announce();
}

// ----- disk capacity -----

void SpaceCleaningModel::refreshDiskCapacity()
{
    if (!m_session.services.projectionExecutor)
        return;
    // Numbers start at 1 while the published number starts at 0, so the first reading always
    // passes the check in `publishCapacity`.
    const std::uint64_t reading = ++m_diskReadingsStarted;
    const std::filesystem::path home = m_session.homeDirectory;
    // A plain pointer goes into the job, so the reader behind it must live until the queued job
    // has run. Null selects the mount reader instead.
    const DiskCapacityReading *disk = m_session.services.diskCapacity;
    std::weak_ptr<bool> alive = m_session.alive;
    QPointer<SpaceCleaningModel> self(this);
    m_session.services.projectionExecutor->submit([=](const ZazovoruVoda::CancellationToken &) {
        std::optional<ZazovoruVoda::DeviceStorageCapacity> capacity =
            disk != nullptr ? disk->capacity(home) : ZazovoruVoda::MountVolumeName::capacity(home);
        // The flag expires when the session lets go of it; a reading that ends after that is
        // dropped before anything is posted.
        if (alive.expired())
            return;
        ModelWork::post(self,
                        [reading, capacity](SpaceCleaningModel &model) { model.publishCapacity(reading, capacity); });
    });
}

// Example: readings 1 and 2 are started and 2 returns first, so the published number becomes 2;
// when 1 arrives, 1 <= 2 holds and it is ignored.
void SpaceCleaningModel::publishCapacity(std::uint64_t reading,
                                         const std::optional<ZazovoruVoda::DeviceStorageCapacity> &capacity)
{
    // Readings may come back out of order (each is its own job); one started before the figures shown now would
    // put older figures back.
    if (reading <= m_diskReadingPublished)
        return;
    // Advanced for a failed reading too, so an older success arriving later cannot bring back
    // figures that a newer failure has cleared.
    m_diskReadingPublished = reading;
    if (capacity) {
        m_diskVolumeName = capacity->volumeName;
        m_diskTotal = capacity->total;
        m_diskAvailable = capacity->available;
        m_diskUsed = capacity->usedBytes();
        m_diskImmediatelyFree = capacity->immediatelyFree;
        m_diskReclaimableEstimate = capacity->reclaimableEstimate;
        m_diskUpdatedAt = m_session.now();
    } else {
        // All figures and their time are cleared together; a total from one reading never stands
        // beside a missing free value from another.
        m_diskVolumeName.reset();
        m_diskTotal.reset();
        m_diskAvailable.reset();
        m_diskUsed.reset();
        m_diskImmediatelyFree.reset();
        m_diskReclaimableEstimate.reset();
        m_diskUpdatedAt.reset();
    }
    announce();
}

// ----- reveal and preview -----

void SpaceCleaningModel::revealItem(const Uuid &id)
{
    const CleaningItemDisplay *row = m_session.resultIndex->item(id);
    if (!row || !m_session.services.revealer)
        return;
    m_session.revealPath(row->url.path());
}

void CleaningHistoryModel::revealHistoryItem(const Uuid &recordID)
{
    if (!m_session.services.revealer)
        return;
    for (const CleaningHistoryBatchDisplay &batch : m_session.batches)
        for (const CleaningHistoryItemDisplay &item : batch.items)
            if (item.id == recordID) {
                // The search ends at the matching record even when it has no file URL, in which
                // case nothing is revealed.
                if (item.resultURL && item.resultURL->isFileURL())
                    m_session.revealPath(item.resultURL->path());
                return;
            }
}

void CleaningResultsModel::previewItem(const Uuid &id)
{
    const CleaningItemDisplay *row = m_session.resultIndex->item(id);
    std::error_code error;
    // The link itself is examined, not its target, so a dangling link still counts as present. The
    // overload with an error code reports trouble without throwing.
    if (!row || !std::filesystem::exists(std::filesystem::symlink_status(row->url.path(), error))) {
        m_session.setMessage("文件已不在原位置，请重新扫描。");
        return;
    }
    m_previewURL = row->url;
    m_previewTypeLabel = row->typeLabel();
    m_session.announce();
    if (m_session.services.showPreview)
        m_session.services.showPreview(row->url);
}

// ----- waiting and quitting -----

void SpaceCleaningModel::waitUntilIdle(std::function<void()> done)
{
    // The projection is waited for only after the task has ended, so one begun while the task was
    // running is waited for as well.
    auto afterTask = [this, done = std::move(done)]() mutable { results().waitForResultProjection(std::move(done)); };
    if (m_session.task) {
        QPointer<SpaceCleaningModel> self(this);
        // The continuation uses `this`, hence the guard: if the model is destroyed first, `done`
        // is not called.
        m_session.task->whenFinished([self, afterTask = std::move(afterTask)]() mutable {
            if (self)
                afterTask();
        });
        return;
    }
    afterTask();
}

void SpaceCleaningModel::prepareForQuit(std::function<void()> done)
{
    // Set before `dismissDialog` announces, so whoever reacts to that already finds `canClean`
    // false.
    m_session.frozenForQuit = true;
    m_session.cancellation->cancel();
    dismissDialog();
    results().cancelResultProjection();
    results().releaseProjectionWaitersIfIdle();
    auto finish = [this, done = std::move(done)] {
        // Linux folders need no grant to be released; the list of held folders is emptied all the same.
        m_session.securityScopedDirectories.clear();
        announce();
        done();
    };
    if (m_session.task) {
        QPointer<SpaceCleaningModel> self(this);
        m_session.task->whenFinished([self, finish] {
            if (self)
                finish();
        });
        return;
    }
    // With no task running, `done` is called before this method returns; callers must be ready for
    // that.
    finish();
}

void SpaceCleaningModel::resumeAfterQuitCancelled()
{
    // Lifts the freeze first, then schedules the projection that `prepareForQuit` had cancelled.
    m_session.frozenForQuit = false;
    announce();
    results().scheduleResultProjection();
}

// Raises the stop flag and returns; unlike `prepareForQuit` it neither freezes the model nor waits
// for the task.
void SpaceCleaningModel::shutdown()
{
    m_session.cancellation->cancel();
    dismissDialog();
}

void SpaceCleaningModel::resetToStart()
{
    if (isBusy())
        return;
    // Has to be asked before `returnToStart` changes the screen, or an open scope editor would not
    // be cancelled. The cleared detail needs no announcement of its own, since `dismissDialog`
    // makes one on the way.
    if (m_session.screen == CleaningScreen::scope)
        scan().cancelScopeEditor();
    m_session.detailID.reset();
    returnToStart();
}

} // namespace QuorvelDarireri
