#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

#include "QuorvelDarireri/ModelWork/ModelWork.h"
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
    : QObject(parent), m_services(std::move(services)), m_dataDirectory(std::move(dataDirectory)),
      m_homeDirectory(std::move(homeDirectory)), m_cancellation(std::make_shared<SpaceCleaningCancellation>()),
      m_runtime(std::make_shared<SpaceCleaningRuntimeContext>()), m_alive(std::make_shared<bool>(true)),
      m_work(*this, std::shared_ptr<ZazovoruVoda::SerialExecutor>(std::shared_ptr<void>(), m_services.workExecutor)),
      m_scan(std::make_unique<CleaningScanModel>(*this)), m_results(std::make_unique<CleaningResultsModel>(*this)),
      m_history(std::make_unique<CleaningHistoryModel>(*this)),
      m_processing(std::make_unique<CleaningProcessingModel>(*this))
{
    // Each reader reports its own failure; the last one met stays visible: history over scan options over scope
    // over method.
    processing().loadMethodPreference();
    scan().loadScopePreference();
    scan().loadScanPreference();
    refreshRunningApplications();
    history().loadHistory();
    refreshDiskCapacity();
    connect(this, &SpaceCleaningModel::changed, m_history.get(), &CleaningHistoryModel::followRestoreConflicts);
}

SpaceCleaningModel::~SpaceCleaningModel()
{
    // Answers still on their way find no model: their guard is this flag, not the QObject.
    *m_alive = false;
    if (results().m_resultProjectionWork)
        results().m_resultProjectionWork->cancel();
    m_cancellation->cancel();
}

ZazovoruVoda::Date SpaceCleaningModel::now() const
{
    return m_services.now ? m_services.now() : ZazovoruVoda::Date::now();
}

ZazovoruVoda::SpaceCleaningEnvironment SpaceCleaningModel::placesEnvironment() const
{
    return m_services.environment;
}

void SpaceCleaningModel::setMessage(std::optional<std::string> message)
{
    m_message = std::move(message);
    announce();
}

void SpaceCleaningModel::setTask(std::shared_ptr<SpaceCleaningTask> task)
{
    if (task && !m_task)
        m_work.begin();
    else if (!task && m_task)
        m_work.finish();
    m_task = std::move(task);
    announce();
}

void SpaceCleaningModel::finishTask(const std::shared_ptr<SpaceCleaningTask> &task)
{
    if (m_task == task)
        setTask(nullptr);
    task->finish();
}

std::shared_ptr<SpaceCleaningCancellation> SpaceCleaningModel::installCancellation()
{
    m_cancellation = std::make_shared<SpaceCleaningCancellation>();
    return m_cancellation;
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

void SpaceCleaningModel::setScreen(CleaningScreen screen)
{
    if (m_screen == screen)
        return;
    m_screen = screen;
    announce();
}

bool SpaceCleaningModel::canClean() const
{
    return !isBusy() && !m_frozenForQuit && !results().m_requiresRescan && !history().m_historyError &&
           !results().m_selectedItemCache.empty();
}

bool SpaceCleaningModel::shouldAnimate() const
{
    if (!m_windowVisible)
        return false;
    if (m_screen != CleaningScreen::start && m_screen != CleaningScreen::scope && m_screen != CleaningScreen::scanning)
        return false;
    return !m_reduceMotion && !m_systemReducesMotion && !m_dialog;
}

const CleaningItemDisplay *CleaningResultsModel::detailItem() const
{
    if (!m_detailID)
        return nullptr;
    return m_resultIndex->item(*m_detailID);
}

void SpaceCleaningModel::returnToStart()
{
    if (isBusy())
        return;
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

void SpaceCleaningModel::setDialog(std::optional<CleaningDialog> dialog)
{
    m_dialog = std::move(dialog);
    announce();
}

void SpaceCleaningModel::setAcknowledgement(bool acknowledged)
{
    if (m_acknowledgement == acknowledged)
        return;
    m_acknowledgement = acknowledged;
    announce();
}

void SpaceCleaningModel::dismissDialog()
{
    m_dialog.reset();
    processing().m_confirmedIDs.clear();
    history().m_pendingHistoryIDs.clear();
    m_acknowledgement = false;
    announce();
}

// ----- running applications -----

void SpaceCleaningModel::refreshRunningApplications()
{
    if (!m_services.runningApplications || !m_services.workExecutor)
        return;
    // Read off the GUI thread: the catalogue reads /proc and the desktop entries.
    auto reader = m_services.runningApplications;
    std::weak_ptr<SpaceCleaningRuntimeContext> runtime = m_runtime;
    m_services.workExecutor->submit([reader, runtime](const ZazovoruVoda::CancellationToken &) {
        std::vector<ZazovoruVoda::SpaceCleaningURL> running = reader();
        if (auto context = runtime.lock())
            context->replace(std::move(running));
    });
}

// ----- history -----

void CleaningHistoryModel::loadHistory()
{
    const auto file = ZazovoruVoda::SpaceCleaningURL::fileURL((m_model.m_dataDirectory / "history.json").string());
    try {
        m_historyStore = std::make_shared<ZazovoruVoda::SpaceCleaningHistoryStore>(file);
        m_records = m_historyStore->records();
        m_historyError.reset();
        rebuildBatches();
        reconcileHistory();
    } catch (const std::exception &error) {
        // The file is not touched: it may be opened again later, and nothing of it is lost meanwhile.
        m_historyStore.reset();
        m_records.clear();
        m_historyError = error.what();
        m_model.m_message = "清理历史无法读取，原文件已保留；扫描仍可使用，文件处理已暂停。";
    }
    m_model.announce();
}

// ----- disk capacity -----

void SpaceCleaningModel::refreshDiskCapacity()
{
    if (!m_services.projectionExecutor)
        return;
    const std::uint64_t reading = ++m_diskReadingsStarted;
    const std::filesystem::path home = m_homeDirectory;
    auto readCapacity = m_services.readCapacity;
    std::weak_ptr<bool> alive = m_alive;
    QPointer<SpaceCleaningModel> self(this);
    m_services.projectionExecutor->submit([=](const ZazovoruVoda::CancellationToken &) {
        std::optional<ZazovoruVoda::DeviceStorageCapacity> capacity =
            readCapacity ? readCapacity(home) : ZazovoruVoda::MountVolumeName::capacity(home);
        if (alive.expired())
            return;
        ModelWork::post(self,
                        [reading, capacity](SpaceCleaningModel &model) { model.publishCapacity(reading, capacity); });
    });
}

void SpaceCleaningModel::publishCapacity(std::uint64_t reading,
                                         const std::optional<ZazovoruVoda::DeviceStorageCapacity> &capacity)
{
    // Readings may come back out of order (each is its own job); one started before the figures shown now would
    // put older figures back.
    if (reading <= m_diskReadingPublished)
        return;
    m_diskReadingPublished = reading;
    if (capacity) {
        m_diskVolumeName = capacity->volumeName;
        m_diskTotal = capacity->total;
        m_diskAvailable = capacity->available;
        m_diskUsed = capacity->usedBytes();
        m_diskImmediatelyFree = capacity->immediatelyFree;
        m_diskReclaimableEstimate = capacity->reclaimableEstimate;
        m_diskUpdatedAt = now();
    } else {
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
    const CleaningItemDisplay *row = results().m_resultIndex->item(id);
    if (!row || !m_services.revealer)
        return;
    revealPath(row->url.path());
}

void SpaceCleaningModel::revealPath(const std::string &path)
{
    // The file manager answers later; the page may be gone by then.
    m_services.revealer->reveal(path, [model = QPointer<SpaceCleaningModel>(this), path](bool revealed) {
        if (model && !revealed)
            model->setMessage(FileManagerRevealing::unavailableMessage(path));
    });
}

void CleaningHistoryModel::revealHistoryItem(const Uuid &recordID)
{
    if (!m_model.m_services.revealer)
        return;
    for (const CleaningHistoryBatchDisplay &batch : m_batches)
        for (const CleaningHistoryItemDisplay &item : batch.items)
            if (item.id == recordID) {
                if (item.resultURL && item.resultURL->isFileURL())
                    m_model.revealPath(item.resultURL->path());
                return;
            }
}

void CleaningResultsModel::previewItem(const Uuid &id)
{
    const CleaningItemDisplay *row = m_resultIndex->item(id);
    std::error_code error;
    if (!row || !std::filesystem::exists(std::filesystem::symlink_status(row->url.path(), error))) {
        m_model.setMessage("文件已不在原位置，请重新扫描。");
        return;
    }
    m_previewURL = row->url;
    m_model.announce();
    if (m_model.m_services.showPreview)
        m_model.m_services.showPreview(row->url);
}

// ----- waiting and quitting -----

void SpaceCleaningModel::waitUntilIdle(std::function<void()> done)
{
    auto afterTask = [this, done = std::move(done)]() mutable { results().waitForResultProjection(std::move(done)); };
    if (m_task) {
        QPointer<SpaceCleaningModel> self(this);
        m_task->whenFinished([self, afterTask = std::move(afterTask)]() mutable {
            if (self)
                afterTask();
        });
        return;
    }
    afterTask();
}

void SpaceCleaningModel::prepareForQuit(std::function<void()> done)
{
    m_frozenForQuit = true;
    m_cancellation->cancel();
    dismissDialog();
    results().cancelResultProjection();
    results().releaseProjectionWaitersIfIdle();
    auto finish = [this, done = std::move(done)] {
        // Linux folders need no grant to be released; the list of held folders is emptied all the same.
        scan().m_securityScopedDirectories.clear();
        announce();
        done();
    };
    if (m_task) {
        QPointer<SpaceCleaningModel> self(this);
        m_task->whenFinished([self, finish] {
            if (self)
                finish();
        });
        return;
    }
    finish();
}

void SpaceCleaningModel::resumeAfterQuitCancelled()
{
    m_frozenForQuit = false;
    announce();
    results().scheduleResultProjection();
}

void SpaceCleaningModel::shutdown()
{
    m_cancellation->cancel();
    dismissDialog();
}

void SpaceCleaningModel::resetToStart()
{
    if (isBusy())
        return;
    if (m_screen == CleaningScreen::scope)
        scan().cancelScopeEditor();
    results().m_detailID.reset();
    returnToStart();
}

} // namespace QuorvelDarireri
