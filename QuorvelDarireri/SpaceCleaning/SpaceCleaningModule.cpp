/*
 * Builds the cleaning model over the platform's services and forwards the shell's calls to it. The
 * first constructor makes the executors, fills the services with lambdas that read the platform
 * when called, then makes the model; the second takes ready services and leaves the platform
 * empty. Both end in followHistory, which ties the model's change signal to the history search, so
 * the search gets the batches again when their fingerprint differs. Everything lives in one
 * heap-allocated Parts, whose member order sets the order of teardown.
 */
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"

#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchModel.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningGlance.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SystemServices/DeviceApplicationCatalogSource.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleOrder.h"

#include "ZazovoruVoda/Device/DeviceApplicationCatalog.h"
#include "ZazovoruVoda/Device/DeviceProcessListReading.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Platform/ProcessTableReading.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningToolActivity.h"

#include <QUrl>
#include <algorithm>
#include <mutex>
#include <set>

namespace QuorvelDarireri {

namespace {

// Compares the last nine characters without regard to case: "/opt/Tool.AppImage" gives the tail
// ".AppImage", which lowers to ".appimage" and matches.
bool endsWithAppImage(const std::string &path)
{
    static constexpr std::string_view suffix = ".appimage";
    // Must come before the substr, because the unsigned subtraction would wrap for a path shorter
    // than the suffix and substr would throw.
    if (path.size() < suffix.size())
        return false;
    std::string tail = path.substr(path.size() - suffix.size());
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == suffix;
}

} // namespace

// Members go in reverse: the model first, then the workers (whose last jobs still use the readers), then the
// chooser.
struct SpaceCleaningModule::Parts
{
    SpaceCleaningModule::Platform platform;
    PreviewPresenter previewPresenter;
    /// Outlives the executors: the index builds they run wait on it.
    std::shared_ptr<ZazovoruVoda::ParallelExecutor> sortWorkers;
    // Both executors stay null in a module made over ready services, whose caller keeps its own.
    std::shared_ptr<ZazovoruVoda::SerialExecutor> workExecutor;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> projectionExecutor;
    std::unique_ptr<SpaceCleaningModel> model;
    /// Ends before the model whose batches it searches; it runs on a worker of its own.
    std::unique_ptr<CleaningHistorySearchModel> historySearch;
    std::string historyTimeZone = ZazovoruVoda::DeviceCalendar::current().timeZoneIdentifier();
    /// What the search was last given: each batch's id and its items' ids and states.
    std::vector<std::pair<ZazovoruVoda::Uuid, std::vector<std::pair<ZazovoruVoda::Uuid, int>>>> searchedBatches;
};

namespace {

// The vectors compare in order, so a new batch, a removed item, a changed state or a different
// order each make an unequal fingerprint. A change to another field of an item does not; a search
// that comes to depend on one needs it added here.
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
                                         const std::filesystem::path &homeDirectory, Platform platform)
    : m_parts(std::make_unique<Parts>())
{
    // Q_ASSERT compiles to nothing when QT_NO_DEBUG is defined, so this guards debug builds only.
    // The disk capacity, clock, executor maker and sort workers are left out because each may be
    // none.
    Q_ASSERT(platform.trash && platform.processes && platform.processTable && platform.applicationCatalog &&
             platform.urlOpener && platform.revealer && platform.bookmarks && platform.chooser);
    // The lambdas below capture this reference. It stays valid because Parts sits on the heap at a
    // fixed address and owns the model that is given them.
    Parts &parts = *m_parts;
    parts.platform = std::move(platform);
    // The executors must exist before the services are filled, as the services take only raw
    // pointers to them while Parts keeps the ownership.
    parts.workExecutor = ModelWork::newExecutor(parts.platform.makeExecutor);
    parts.projectionExecutor = ModelWork::newExecutor(parts.platform.makeExecutor);
    parts.sortWorkers = ModelWork::newWorkers(parts.platform.sortWorkers, CleaningResultsIndex::kSortWorkerCount);

    SpaceCleaningServices services;
    services.mover = parts.platform.trash;
    services.diskCapacity = parts.platform.diskCapacity;
    services.workExecutor = parts.workExecutor.get();
    services.projectionExecutor = parts.projectionExecutor.get();
    services.sortWorkers = parts.sortWorkers.get();
    services.runningApplications = [&parts] {
        // A running program is its desktop entry when the catalogue knows its executable, or the AppImage it was
        // started from.
        std::vector<ZazovoruVoda::SpaceCleaningURL> running;
        const auto listing = parts.platform.processes->readProcesses();
        if (!listing)
            return running;
        parts.platform.applicationCatalog->read([&](const ZazovoruVoda::DeviceApplicationCatalog &catalog) {
            // Several processes of one program yield one address: three processes whose
            // executables map to the same bundle path insert it once.
            std::set<std::string> seen;
            for (const auto &record : listing->records) {
                if (!record.executablePath)
                    continue;
                std::string place;
                // The AppImage test comes first, so such a path is taken as it stands without
                // asking the catalogue. An executable that neither test places leaves the string
                // empty and is passed over.
                if (endsWithAppImage(*record.executablePath))
                    place = *record.executablePath;
                else if (const auto application = catalog.byExecutable(*record.executablePath))
                    place = application->bundlePath;
                if (!place.empty() && seen.insert(place).second)
                    running.push_back(ZazovoruVoda::SpaceCleaningURL::fileURL(place));
            }
        });
        return running;
    };
    services.toolActivity = [&parts] {
        SpaceCleaningToolReading reading;
        reading.activeToolNames =
            ZazovoruVoda::SpaceCleaningToolActivity::currentIdentities(*parts.platform.processTable);
        reading.runningExecutablePaths =
            ZazovoruVoda::SpaceCleaningToolActivity::currentExecutablePaths(*parts.platform.processTable);
        reading.simulatorReferences =
            ZazovoruVoda::SpaceCleaningToolActivity::currentSimulatorReferences(*parts.platform.processTable);
        return reading;
    };
    services.showPreview = [&parts](const ZazovoruVoda::SpaceCleaningURL &url) {
        // The in-app preview over the workbench window; the desktop's handler is one button away.
        const QString path = QString::fromStdString(url.path());
        // The presenter is looked up at each preview, so one set after construction takes effect.
        if (parts.previewPresenter)
            parts.previewPresenter(path, *parts.platform.urlOpener, parts.model ? parts.model->hostWindow() : nullptr);
        else
            parts.platform.urlOpener->open(QUrl::fromLocalFile(path));
    };
    services.environment = parts.platform.environment;
    services.clock = parts.platform.clock;
    services.revealer = parts.platform.revealer;
    services.bookmarks = parts.platform.bookmarks;
    services.chooseFolders = [&parts](QWidget *parent, auto done) {
        FileChooser::Request request;
        request.title = QStringLiteral("添加扫描位置");
        request.prompt = QStringLiteral("添加位置");
        request.mode = FileChooser::Mode::directories;
        // The callback keeps its own copy of done, because the dialog may answer after this call
        // has returned. None passes through as none, so the receiver can tell it from a chosen
        // list.
        parts.platform.chooser->open(request, parent, [done](std::optional<QStringList> paths) {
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

// The platform stays at its defaults here, so a presenter set later has no effect: only the lambda
// built by the other constructor reads it.
SpaceCleaningModule::SpaceCleaningModule(const std::filesystem::path &directory,
                                         const std::filesystem::path &homeDirectory, SpaceCleaningServices services)
    : m_parts(std::make_unique<Parts>())
{
    m_parts->model = std::make_unique<SpaceCleaningModel>(directory, homeDirectory, std::move(services));
    followHistory();
}

void SpaceCleaningModule::followHistory()
{
    m_parts->historySearch =
        std::make_unique<CleaningHistorySearchModel>(ModelWork::newExecutor(m_parts->platform.makeExecutor));
    // The search is the connection's context object, so Qt drops the connection when the search is
    // destroyed and the lambda cannot run after that.
    QObject::connect(m_parts->model.get(), &SpaceCleaningModel::changed, m_parts->historySearch.get(),
                     [this] { refreshHistorySearch(false); });
    // Forced, because an empty history has the same fingerprint as the still empty searchedBatches
    // and would not be handed over otherwise.
    refreshHistorySearch(true);
}

void SpaceCleaningModule::refreshHistorySearch(bool force)
{
    Parts &parts = *m_parts;
    auto fingerprint = historyFingerprint(parts.model->history().batches());
    // An equal fingerprint ends the call before the batches are handed over, so a change signal
    // that left them alone costs only the comparison.
    if (!force && fingerprint == parts.searchedBatches)
        return;
    parts.searchedBatches = std::move(fingerprint);
    parts.historySearch->setSource(parts.model->history().batches(), parts.historyTimeZone);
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
    // The zone is no part of the fingerprint, so the hand-over that follows has to be forced.
    m_parts->historyTimeZone = std::move(timeZoneIdentifier);
    refreshHistorySearch(true);
}

SpaceCleaningModule::~SpaceCleaningModule()
{
    // The model goes before the workers it posts to; the workers then run their queues to the end.
    if (m_parts) {
        // The search ends first, which also cuts its connection, so a change the model signals
        // while it ends reaches no search.
        m_parts->historySearch.reset();
        m_parts->model.reset();
    }
}

WorkbenchModuleDescriptor SpaceCleaningModule::descriptor()
{
    using ZazovoruVoda::WorkbenchRoute;
    WorkbenchModuleDescriptor made;
    made.id = "cleaning";
    WorkbenchModuleOrder::cleaning.applyTo(made);
    made.route = WorkbenchRoute::cleaning;
    made.placement = WorkbenchPagePlacement::fullHeight;
    made.resetOn = WorkbenchRoute::cleaning;
    // The page counts as shown only while the window is visible and the route is cleaning, so
    // moving to another page hides it just as hiding the window does.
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
    // Must be read before setWindowVisible overwrites the old state. Hidden to shown gives true;
    // shown to shown gives false, so a repeated update starts no new readings.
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
    if (!m_parts->model->scan().hasUnappliedScopeDraft())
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
    // The model is shut down before the queues are cancelled. Executors a caller supplied through
    // ready services are not touched, since both pointers below are null then.
    m_parts->model->shutdown();
    // The jobs still queued start cancelled and end at their first look at the flag, so the joins that follow wait
    // for the job under way at most.
    for (const auto &executor : {m_parts->workExecutor.get(), m_parts->projectionExecutor.get()})
        if (executor)
            executor->cancelAllPending();
}

SpaceCleaningGlanceSource &SpaceCleaningModule::glance() const
{
    return model().glanceSource();
}

} // namespace QuorvelDarireri
