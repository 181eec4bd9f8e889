#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"

#include "QuorvelDarireri/DeviceStatus/DesktopEntryApplicationCatalog.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Platform/Linux/DesktopServicesUrlOpener.h"
#include "QuorvelDarireri/Platform/Linux/FileManager1Revealer.h"
#include "QuorvelDarireri/Platform/Linux/InodeFileBookmarks.h"
#include "QuorvelDarireri/Platform/Linux/XdgApplicationFolders.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/WorkbenchSettingsView/QtFileChooser.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Device/DeviceCalendar.h"
#include "ZazovoruVoda/DeviceReaders/ProcfsProcessListReader.h"
#include "ZazovoruVoda/DeviceReaders/ProcfsProcessTable.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrashFileOperator.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningToolActivity.h"

#include <QDBusConnection>
#include <QUrl>
#include <algorithm>
#include <mutex>
#include <set>

namespace QuorvelDarireri {

namespace {

bool endsWithAppImage(const std::string &path)
{
    static constexpr std::string_view suffix = ".appimage";
    if (path.size() < suffix.size())
        return false;
    std::string tail = path.substr(path.size() - suffix.size());
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == suffix;
}

} // namespace

// Members go in reverse: the model first, then the workers (whose last jobs still use the readers), then the
// readers and the mover.
struct SpaceCleaningModule::Parts
{
    std::unique_ptr<ZazovoruVoda::FreedesktopTrashFileOperator> mover;
    std::unique_ptr<ZazovoruVoda::ProcfsProcessListReader> processes;
    std::unique_ptr<ZazovoruVoda::ProcfsProcessTable> processTable;
    std::unique_ptr<XdgApplicationFolders> applicationFolders;
    /// Read on the scan worker only, one job at a time; the lock keeps a later second reader honest.
    std::unique_ptr<DesktopEntryApplicationCatalog> catalog;
    std::mutex catalogLock;
    std::unique_ptr<DesktopServicesUrlOpener> folderOpener;
    PreviewPresenter previewPresenter;
    std::unique_ptr<FileManager1Revealer> revealer;
    std::unique_ptr<InodeFileBookmarks> bookmarks;
    std::unique_ptr<QtFileChooser> chooser;
    std::unique_ptr<ZazovoruVoda::SerialExecutor> workExecutor;
    std::unique_ptr<ZazovoruVoda::SerialExecutor> projectionExecutor;
    std::unique_ptr<SpaceCleaningModel> model;
    /// Ends before the model whose batches it searches; it runs on a worker of its own.
    std::unique_ptr<CleaningHistorySearchModel> historySearch;
    std::string historyTimeZone = ZazovoruVoda::DeviceCalendar::current().timeZoneIdentifier();
    /// What the search was last given: each batch's id and its items' ids and states.
    std::vector<std::pair<ZazovoruVoda::Uuid, std::vector<std::pair<ZazovoruVoda::Uuid, int>>>> searchedBatches;
};

namespace {

std::vector<std::pair<ZazovoruVoda::Uuid, std::vector<std::pair<ZazovoruVoda::Uuid, int>>>>
historyFingerprint(const std::vector<CleaningHistoryBatchDisplay> &batches)
{
    std::vector<std::pair<ZazovoruVoda::Uuid, std::vector<std::pair<ZazovoruVoda::Uuid, int>>>> made;
    made.reserve(batches.size());
    for (const CleaningHistoryBatchDisplay &batch : batches) {
        std::vector<std::pair<ZazovoruVoda::Uuid, int>> items;
        items.reserve(batch.items.size());
        for (const CleaningHistoryItemDisplay &item : batch.items)
            items.emplace_back(item.id, static_cast<int>(item.state));
        made.emplace_back(batch.id, std::move(items));
    }
    return made;
}

} // namespace

SpaceCleaningModule::SpaceCleaningModule(const std::filesystem::path &directory,
                                         const std::filesystem::path &homeDirectory)
    : m_parts(std::make_unique<Parts>())
{
    Parts &parts = *m_parts;
    parts.mover = std::make_unique<ZazovoruVoda::FreedesktopTrashFileOperator>(
        ZazovoruVoda::FreedesktopTrash(ZazovoruVoda::FreedesktopTrashEnvironment::current()));
    parts.processes = std::make_unique<ZazovoruVoda::ProcfsProcessListReader>("/proc");
    parts.processTable = std::make_unique<ZazovoruVoda::ProcfsProcessTable>("/proc");
    parts.applicationFolders = std::make_unique<XdgApplicationFolders>();
    parts.catalog = std::make_unique<DesktopEntryApplicationCatalog>(
        [folders = parts.applicationFolders.get()] { return folders->desktopEntryFolders(); });
    parts.folderOpener = std::make_unique<DesktopServicesUrlOpener>();
    parts.revealer = std::make_unique<FileManager1Revealer>(QDBusConnection::sessionBus(), *parts.folderOpener);
    parts.bookmarks = std::make_unique<InodeFileBookmarks>();
    parts.chooser = std::make_unique<QtFileChooser>();
    parts.workExecutor = std::make_unique<ZazovoruVoda::SerialExecutor>();
    parts.projectionExecutor = std::make_unique<ZazovoruVoda::SerialExecutor>();

    SpaceCleaningServices services;
    services.mover = parts.mover.get();
    services.workExecutor = parts.workExecutor.get();
    services.projectionExecutor = parts.projectionExecutor.get();
    services.runningApplications = [&parts] {
        // A running program is its desktop entry when the catalogue knows its executable, or the AppImage it was
        // started from.
        std::vector<ZazovoruVoda::SpaceCleaningURL> running;
        const auto listing = parts.processes->readProcesses();
        if (!listing)
            return running;
        std::lock_guard lock(parts.catalogLock);
        const ZazovoruVoda::DeviceApplicationCatalog &catalog = parts.catalog->catalog();
        std::set<std::string> seen;
        for (const auto &record : listing->records) {
            if (!record.executablePath)
                continue;
            std::string place;
            if (endsWithAppImage(*record.executablePath))
                place = *record.executablePath;
            else if (const auto application = catalog.byExecutable(*record.executablePath))
                place = application->bundlePath;
            if (!place.empty() && seen.insert(place).second)
                running.push_back(ZazovoruVoda::SpaceCleaningURL::fileURL(place));
        }
        return running;
    };
    services.toolActivity = [&parts] {
        SpaceCleaningToolReading reading;
        reading.activeToolNames = ZazovoruVoda::SpaceCleaningToolActivity::currentIdentities(*parts.processTable);
        reading.runningExecutablePaths =
            ZazovoruVoda::SpaceCleaningToolActivity::currentExecutablePaths(*parts.processTable);
        reading.simulatorReferences =
            ZazovoruVoda::SpaceCleaningToolActivity::currentSimulatorReferences(*parts.processTable);
        return reading;
    };
    services.showPreview = [&parts](const ZazovoruVoda::SpaceCleaningURL &url) {
        // The in-app preview over the workbench window; the desktop's handler is one button away.
        const QString path = QString::fromStdString(url.path());
        if (parts.previewPresenter)
            parts.previewPresenter(path, *parts.folderOpener, parts.model ? parts.model->hostWindow() : nullptr);
        else
            parts.folderOpener->open(QUrl::fromLocalFile(path));
    };
    services.revealer = parts.revealer.get();
    services.bookmarks = parts.bookmarks.get();
    services.chooseFolders = [&parts](QWidget *parent, auto done) {
        FileChooser::Request request;
        request.title = QStringLiteral("添加扫描位置");
        request.prompt = QStringLiteral("添加位置");
        request.mode = FileChooser::Mode::directories;
        parts.chooser->open(request, parent, [done](std::optional<QStringList> paths) {
            if (!paths) {
                done(std::nullopt);
                return;
            }
            std::vector<ZazovoruVoda::SpaceCleaningURL> urls;
            for (const QString &path : *paths)
                urls.push_back(ZazovoruVoda::SpaceCleaningURL::fileURL(path.toStdString(), true));
            done(std::move(urls));
        });
    };
    parts.model = std::make_unique<SpaceCleaningModel>(directory, homeDirectory, std::move(services));
    followHistory();
}

SpaceCleaningModule::SpaceCleaningModule(const std::filesystem::path &directory,
                                         const std::filesystem::path &homeDirectory, SpaceCleaningServices services)
    : m_parts(std::make_unique<Parts>())
{
    m_parts->model = std::make_unique<SpaceCleaningModel>(directory, homeDirectory, std::move(services));
    followHistory();
}

void SpaceCleaningModule::followHistory()
{
    m_parts->historySearch = std::make_unique<CleaningHistorySearchModel>();
    QObject::connect(m_parts->model.get(), &SpaceCleaningModel::changed, m_parts->historySearch.get(),
                     [this] { refreshHistorySearch(false); });
    refreshHistorySearch(true);
}

void SpaceCleaningModule::refreshHistorySearch(bool force)
{
    Parts &parts = *m_parts;
    auto fingerprint = historyFingerprint(parts.model->batches());
    if (!force && fingerprint == parts.searchedBatches)
        return;
    parts.searchedBatches = std::move(fingerprint);
    parts.historySearch->setSource(parts.model->batches(), parts.historyTimeZone);
}

CleaningHistorySearchModel &SpaceCleaningModule::historySearch() const
{
    return *m_parts->historySearch;
}

const std::string &SpaceCleaningModule::historyTimeZone() const
{
    return m_parts->historyTimeZone;
}

void SpaceCleaningModule::setHistoryTimeZone(std::string timeZoneIdentifier)
{
    if (timeZoneIdentifier == m_parts->historyTimeZone)
        return;
    m_parts->historyTimeZone = std::move(timeZoneIdentifier);
    refreshHistorySearch(true);
}

SpaceCleaningModule::~SpaceCleaningModule()
{
    // The model goes before the workers it posts to; the workers then run their queues to the end.
    if (m_parts) {
        m_parts->historySearch.reset();
        m_parts->model.reset();
    }
}

WorkbenchModuleDescriptor SpaceCleaningModule::descriptor()
{
    using ZazovoruVoda::WorkbenchRoute;
    WorkbenchModuleDescriptor made;
    made.id = "cleaning";
    made.route = WorkbenchRoute::cleaning;
    made.placement = WorkbenchPagePlacement::fullHeight;
    made.construction = 50;
    made.dialogGuard = 50;
    made.unsavedGuard = 20;
    made.resetOn = WorkbenchRoute::cleaning;
    made.reset = 10;
    made.quitPreparation = 10;
    made.quitRecovery = 20;
    made.shutdown = 40;
    made.visibility = [](const WorkbenchAppModel &model) {
        return WorkbenchModuleVisibility{model.windowVisible() && model.route() == WorkbenchRoute::cleaning, false,
                                         model.reduceMotion(), model.systemReducesMotion(), model.hostWindow()};
    };
    return made;
}

void SpaceCleaningModule::setPreviewPresenter(PreviewPresenter presenter)
{
    m_parts->previewPresenter = std::move(presenter);
}

SpaceCleaningModel &SpaceCleaningModule::model() const
{
    return *m_parts->model;
}

void SpaceCleaningModule::updateVisibility(const WorkbenchModuleVisibility &visibility)
{
    SpaceCleaningModel &model = *m_parts->model;
    const bool shownNow = visibility.shown && !model.windowVisible();
    model.setWindowVisible(visibility.shown);
    model.setReduceMotion(visibility.reduceMotion);
    model.setSystemReducesMotion(visibility.systemReducesMotion);
    // The folder dialog and the preview open over the workbench window.
    model.setHostWindow(visibility.hostWindow);
    if (shownNow) {
        // The page shows disk figures and judges items by the programs running now.
        model.refreshDiskCapacity();
        model.refreshRunningApplications();
    }
}

bool SpaceCleaningModule::hasOpenDialog() const
{
    return m_parts->model->dialog().has_value();
}

std::optional<QString> SpaceCleaningModule::unsavedWorkMessage() const
{
    if (!m_parts->model->hasUnappliedScopeDraft())
        return std::nullopt;
    return QStringLiteral("扫描范围尚未保存，请先应用更改或取消编辑。");
}

void SpaceCleaningModule::resetToRoot(ZazovoruVoda::WorkbenchRoute requested)
{
    if (requested == ZazovoruVoda::WorkbenchRoute::cleaning)
        m_parts->model->resetToStart();
}

void SpaceCleaningModule::prepareForQuit(std::function<void(std::optional<QString> error)> done)
{
    m_parts->model->prepareForQuit([done = std::move(done)] { done(std::nullopt); });
}

void SpaceCleaningModule::resumeAfterCancelledQuit()
{
    m_parts->model->resumeAfterQuitCancelled();
}

void SpaceCleaningModule::shutdown()
{
    m_parts->model->shutdown();
    // The jobs still queued start cancelled and end at their first look at the flag, so the joins that follow wait
    // for the job under way at most.
    for (const auto &executor : {m_parts->workExecutor.get(), m_parts->projectionExecutor.get()})
        if (executor)
            executor->cancelAllPending();
}

} // namespace QuorvelDarireri
