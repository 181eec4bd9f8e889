// The workbench through a day of varied use: each activity repeated in one process over the pages and modules the
// program makes (over fakes of the platform, but the real file dialog), 50 times: a file dialog opened on the
// cleaning page's scope editor and closed, a scan of a small home run to its end and the page left, the private
// space unlocked, a text added and saved, and locked again, and the look changed through all six. Reports the
// resident size after the first and the last cycle; after the first cycle, which loads what any first use loads
// (faces, pictures, the dialog's plugin), it should grow by 10 % at most.
//
// The number of cycles is QUORVEL_BENCH_CYCLES (default 50; 2 in the smoke run), so that CI runs a handful.
//
// And the whole round a new user makes in a first session, in the same process: every page shown with every dialog
// its presenters hold opened and closed, the dialogs over a chosen item (a process's details in the process explorer,
// a reminder's editor over the reminder list), the file dialog, a scan, a cleaning of what it found and a rescan of the
// cleaned home, a new event in the system calendar, "Token 活动", "流量预算" opened and cancelled, the private space
// with a note added and with an export and a restore of its backup, one look a round chosen in the navigation's look
// picker (its previews of every look drawn), then the three desktop cards shown and hidden, the launcher shown,
// searched and hidden, and the island with its editor, all in the round's look.
// The looks start from the program's own (dark), kept through the first round as a new user keeps it, then the next
// of the six each round, as a person tries one a day, the launcher following it as the program's does: the first look
// tried is a second round's, and the second look tried (when the page artwork and the paintings of two looks
// besides the one shown were last held at once) a third's. After the first round the process should be at most 200 MiB
// resident and grow by at most 5 % over the next ten (QUORVEL_BENCH_ROUNDS, default 11 rounds in all; 1 in the smoke
// run); its anonymous memory (RssAnon, what the heap and the pictures take, which the system cannot drop as it drops
// pages of the libraries on a busy machine) is reported beside it. Its peak within each round (VmHWM, started over at
// each round) should stay at most 190 MiB, and the second round should leave it within 5 % of the first. The
// private space's steps are also measured on their own: its key derivation alone holds the memory its calibrated cost
// gives (up to 256 MiB, for about half a second), so the round's peak is reported with them and without them.
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/Calendar/CalendarPermissionTarget.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/DesignKit/WorkbenchThemeChoices.h"
#include "QuorvelDarireri/DevicePage/DeviceModulePageModel.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fakes/FakeApplicationFolders.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelModel.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniView.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"
#include "QuorvelDarireri/NativeViews/IconLoader.h"
#include "QuorvelDarireri/NetworkPage/DeviceBudgetDialog.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"
#include "QuorvelDarireri/Platform/Linux/QtDesktopScreens.h"
#include "QuorvelDarireri/Platform/Linux/QtFileChooser.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistoryModel.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningProcessingModel.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningResultsModel.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningScanModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/TopEntry/WorkbenchSummaryPanel.h"
#include "QuorvelDarireri/UsagePage/UsageStatisticsView.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModule.h"
#include "QuorvelDarireri/Vault/VaultBackupModel.h"
#include "QuorvelDarireri/Vault/VaultKeyDerivationProcess.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidAppearanceButton.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneView.h"

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Vault/VaultPrimitives.h"
#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"
#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "Support/TemporaryFolder.h"
#include "bench/QuorvelDarireri/BenchExecutable.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThreadPool>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace WorkbenchActivityMemoryBenchCases {

namespace {

/// What the whole round is held to (see the top of this file).
constexpr double kRoundPeakGoalMiB = 190;
constexpr double kResidentGoalMiB = 200;
constexpr double kGrowthGoalPercent = 5;

} // namespace

using namespace QuorvelDarireri;
using QuorvelDarireri::WorkbenchSceneFixture::Workbench;
using ZazovoruVoda::WorkbenchRoute;

/// How many times a benchmark repeats its activity: the environment's `variable` when it is a positive number, else
/// `full`, or `smoke` in the smoke run (CI's), which checks that the code path still runs.
int repeats(const char *variable, int full, int smoke)
{
    if (const char *value = std::getenv(variable); value != nullptr && std::atoi(value) > 0)
        return std::atoi(value);
    return QuorvelBench::smokeRun() ? smoke : full;
}

int cycles()
{
    return repeats("QUORVEL_BENCH_CYCLES", 50, 2);
}

/// A size of /proc/self/status (`field` with its colon), in megabytes.
double statusMegabytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(length)) / 1024.0;
    return 0;
}

/// VmRSS of /proc/self/status, in megabytes.
double residentMegabytes()
{
    return statusMegabytes("VmRSS:");
}

/// RssAnon of /proc/self/status, in megabytes.
double anonymousMegabytes()
{
    return statusMegabytes("RssAnon:");
}

/// The highest resident size since the last `resetPeakResidentSize` (VmHWM), in megabytes.
double peakResidentMegabytes()
{
    return statusMegabytes("VmHWM:");
}

/// Starts the peak resident size over from the present one, as writing 5 to /proc/self/clear_refs does.
void resetPeakResidentSize()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// Runs what the event loop would, the deletions asked for included.
void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// Serves events until `done` holds; a minute without it is a broken activity, not a slow one.
void serveUntil(const std::function<bool()> &done, const char *what)
{
    QDeadlineTimer deadline(60'000);
    while (!done()) {
        if (deadline.hasExpired())
            throw std::runtime_error(std::string("the benchmark's activity did not finish: ") + what);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    settle();
}

/// The workbench over every module as the program composes them, its file dialogs the real ones, and a small home
/// (a few folders of files) for the cleaning scan to read.
/// The program derives private-space keys in a short-lived copy of itself (its platform services install that); the
/// benchmark's workbench does as the program does, with the program built beside it.
struct ProgramKeyDerivation
{
    ProgramKeyDerivation() { ZazovoruVoda::VaultPrimitives::setKeyDerivationRunner(&process); }
    ~ProgramKeyDerivation() { ZazovoruVoda::VaultPrimitives::setKeyDerivationRunner(nullptr); }
    ProgramKeyDerivation(const ProgramKeyDerivation &) = delete;
    ProgramKeyDerivation &operator=(const ProgramKeyDerivation &) = delete;

    PosixProcessSpawner spawner;
    VaultKeyDerivationProcess process{spawner, QuorvelBench::executablePath()};
};

struct ActiveWorkbench
{
    ActiveWorkbench() : fakes(data.path()), home(data.path() / "home")
    {
        makeHome();
        const char *previousHome = std::getenv("HOME");
        savedHome = previousHome != nullptr ? std::optional<std::string>(previousHome) : std::nullopt;
        ::setenv("HOME", home.c_str(), 1);
        // A system calendar that grants access and has writable calendars, so that a round can add an event to it.
        WorkbenchModulePlatform platform = fakes.platformWithConnectableCalendar();
        platform.fileChoosers = &choosers;
        modules = makeWorkbenchModules(data.path() / "Workbench", platform);
        workbench = std::make_unique<Workbench>(modules, QSize(1120, 758));
        settle();
    }
    ~ActiveWorkbench()
    {
        workbench.reset();
        modules = {};
        QThreadPool::globalInstance()->waitForDone();
        settle();
        if (savedHome)
            ::setenv("HOME", savedHome->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    ActiveWorkbench(const ActiveWorkbench &) = delete;
    ActiveWorkbench &operator=(const ActiveWorkbench &) = delete;

    void makeHome() const
    {
        for (const char *folder : {".cache/thumbnails", "Downloads", "Documents/notes", ".local/share/Trash"})
            std::filesystem::create_directories(home / folder);
        for (int index = 0; index < 40; ++index) {
            std::ofstream(home / ".cache/thumbnails" / ("t" + std::to_string(index) + ".png"))
                << std::string(4096, 'x');
            std::ofstream(home / "Downloads" / ("file-" + std::to_string(index) + ".zip")) << std::string(8192, 'z');
            std::ofstream(home / "Documents/notes" / ("n" + std::to_string(index) + ".txt")) << "note";
        }
    }

    void go(WorkbenchRoute route)
    {
        workbench->model.navigate(route);
        settle();
    }

    ProgramKeyDerivation keyDerivation;
    ZazovoruVodaTests::TemporaryFolder data;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes;
    QtFileChoosers choosers;
    std::filesystem::path home;
    std::optional<std::string> savedHome;
    WorkbenchModules modules;
    std::unique_ptr<Workbench> workbench;
};

QFileDialog *openFileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog != nullptr && dialog->isVisible())
            return dialog;
    return nullptr;
}

void openAndCloseFileDialog(ActiveWorkbench &bench)
{
    bench.go(WorkbenchRoute::cleaning);
    CleaningScanModel &scan = bench.modules.cleaning->model().scan();
    scan.openScopeEditor(true);
    settle();
    scan.chooseScanDirectories();
    serveUntil([] { return openFileDialog() != nullptr; }, "a file dialog opens");
    openFileDialog()->reject();
    serveUntil([] { return openFileDialog() == nullptr; }, "the file dialog closes");
    scan.cancelScopeEditor();
    bench.go(WorkbenchRoute::overview);
}

void scanAndLeave(ActiveWorkbench &bench)
{
    bench.go(WorkbenchRoute::cleaning);
    SpaceCleaningModel &cleaning = bench.modules.cleaning->model();
    cleaning.scan().startScan();
    serveUntil([&cleaning] { return !cleaning.isBusy(); }, "a scan ends");
    bench.go(WorkbenchRoute::overview);
}

constexpr const char *kVaultPassword = "正确的马 battery staple";

void unlockEditLock(ActiveWorkbench &bench, int cycle)
{
    bench.go(WorkbenchRoute::vault);
    VaultModel &vault = bench.modules.vault->model();
    if (!vault.sessionModel().isConfigured()) {
        bool created = false;
        vault.sessionModel().createVault(QString::fromUtf8(kVaultPassword), QString::fromUtf8(kVaultPassword),
                                         std::nullopt, [&created](bool) { created = true; });
        serveUntil([&created] { return created; }, "the private space is made");
        vault.sessionModel().lock(QStringLiteral("手动锁定"));
        settle();
    }
    bool unlocked = false;
    vault.sessionModel().unlock(QString::fromUtf8(kVaultPassword), [&unlocked](bool) { unlocked = true; });
    serveUntil([&unlocked] { return unlocked; }, "the private space unlocks");
    if (!vault.sessionModel().isUnlocked())
        throw std::runtime_error("the benchmark's private space did not unlock");
    vault.documentsModel().newDocument();
    vault.documentsModel().setSelectedDocumentBody(QStringLiteral("第 %1 次的笔记：地址、卡号与备忘。").arg(cycle));
    vault.documentsModel().savePendingChanges();
    settle();
    vault.sessionModel().lock(QStringLiteral("手动锁定"));
    settle();
    bench.go(WorkbenchRoute::overview);
}

void changeTheLook(ActiveWorkbench &bench)
{
    using ZazovoruVoda::DarireriAppearance;
    for (const DarireriAppearance look :
         {DarireriAppearance::light, DarireriAppearance::mistJade, DarireriAppearance::peachDune,
          DarireriAppearance::indigoTide, DarireriAppearance::amethystNight, DarireriAppearance::dark}) {
        bench.workbench->model.setAppearance(look);
        // As a person sees it: the new look's artwork is loaded on a worker thread and shown once it is ready.
        const bool light = ZazovoruVoda::prefersLight(look).value_or(false);
        serveUntil([look, light] { return WorkbenchFluidAssets::cached(look, light).has_value(); },
                   "the look's artwork loads");
    }
}

/// Repeats `activity` and reports the resident size after the first and the last cycle.
void measure(benchmark::State &state, const std::function<void(ActiveWorkbench &, int)> &activity)
{
    QuorvelBench::benchApplication();
    ActiveWorkbench bench;
    const int count = cycles();
    for (auto _ : state) {
        double first = 0;
        double last = 0;
        for (int cycle = 1; cycle <= count; ++cycle) {
            activity(bench, cycle);
            last = residentMegabytes();
            if (cycle == 1)
                first = last;
        }
        state.counters["rss_MB_after_1"] = first;
        state.counters["rss_MB_after_" + std::to_string(count)] = last;
        state.counters["rss_last_over_first"] = first > 0 ? last / first : 0.0;
        state.counters["rss_growth_percent"] = first > 0 ? (last - first) / first * 100.0 : 0.0;
    }
    state.counters["cycles"] = count;
}

void BM_WorkbenchFileDialogResidentSize(benchmark::State &state)
{
    measure(state, [](ActiveWorkbench &bench, int) { openAndCloseFileDialog(bench); });
}
BENCHMARK(BM_WorkbenchFileDialogResidentSize)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WorkbenchCleaningScanResidentSize(benchmark::State &state)
{
    measure(state, [](ActiveWorkbench &bench, int) { scanAndLeave(bench); });
}
BENCHMARK(BM_WorkbenchCleaningScanResidentSize)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WorkbenchPrivateSpaceResidentSize(benchmark::State &state)
{
    measure(state, [](ActiveWorkbench &bench, int cycle) { unlockEditLock(bench, cycle); });
}
BENCHMARK(BM_WorkbenchPrivateSpaceResidentSize)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WorkbenchLookChangeResidentSize(benchmark::State &state)
{
    measure(state, [](ActiveWorkbench &bench, int) { changeTheLook(bench); });
}
BENCHMARK(BM_WorkbenchLookChangeResidentSize)->Iterations(1)->Unit(benchmark::kMillisecond);

/// All four in turn, as a day mixes them.
void BM_WorkbenchVariedUseResidentSize(benchmark::State &state)
{
    measure(state, [](ActiveWorkbench &bench, int cycle) {
        openAndCloseFileDialog(bench);
        scanAndLeave(bench);
        unlockEditLock(bench, cycle);
        changeTheLook(bench);
    });
}
BENCHMARK(BM_WorkbenchVariedUseResidentSize)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Every page the workbench registers, each with every dialog its presenters can open shown and closed again.
int everyPageAndItsDialogs(ActiveWorkbench &bench)
{
    int opened = 0;
    std::vector<WorkbenchRoute> routes;
    for (const WorkbenchModuleRegistration &registration : bench.workbench->model.modules())
        if (registration.descriptor.route && registration.makePage)
            routes.push_back(*registration.descriptor.route);
    for (const WorkbenchRoute route : routes) {
        bench.go(route);
        std::vector<QPointer<WorkbenchModalPresenter>> presenters;
        for (WorkbenchModalPresenter *presenter : bench.workbench->root->findChildren<WorkbenchModalPresenter *>())
            presenters.emplace_back(presenter);
        for (const QPointer<WorkbenchModalPresenter> &presenter : presenters) {
            if (presenter.isNull() || presenter->isPresented() || presenter->anchor() == nullptr ||
                !presenter->anchor()->isVisible())
                continue;
            presenter->setPresented(true);
            ++opened;
            settle();
            if (!presenter.isNull())
                presenter->setPresented(false);
            settle();
        }
    }
    bench.go(WorkbenchRoute::overview);
    return opened;
}

/// A scan, then a cleaning of what it recommends into the Trash; the home is filled again first, so that every
/// round finds the same.
std::size_t scanCleanAndLeave(ActiveWorkbench &bench)
{
    bench.makeHome();
    bench.go(WorkbenchRoute::cleaning);
    SpaceCleaningModel &cleaning = bench.modules.cleaning->model();
    cleaning.scan().startScan();
    serveUntil([&cleaning] { return !cleaning.isBusy(); }, "a scan ends");
    cleaning.showResults();
    settle();
    // The recommended items are checked again off the GUI thread before they join the selection.
    cleaning.results().selectRecommended();
    serveUntil([&cleaning] { return !cleaning.isBusy(); }, "the recommended items are selected");
    // Without a recommendation, what a person ticks by hand: the thumbnails cache.
    if (cleaning.results().selectedCount() == 0)
        for (const CleaningItemDisplay &item : cleaning.results().items())
            if (item.isSelectable && item.name == "thumbnails") {
                cleaning.results().toggleItemSelection(item.id);
                serveUntil([&cleaning] { return !cleaning.isBusy(); }, "the ticked item is selected");
                break;
            }
    // A Trash cleanup starts from the request itself, without a tick in the confirmation.
    cleaning.processing().setMethod(ZazovoruVoda::SpaceCleaningMethod::trash);
    cleaning.processing().requestCleanup();
    serveUntil([&cleaning] { return !cleaning.isBusy(); }, "a cleaning ends");
    const std::size_t cleaned = cleaning.history().currentBatch() ? cleaning.history().currentBatch()->items.size() : 0;
    cleaning.dismissDialog();
    cleaning.returnToStart();
    settle();
    // And a rescan of the home just cleaned, as a person checks what is left: what it finds now stands in for the
    // first scan's results.
    cleaning.scan().startScan();
    serveUntil([&cleaning] { return !cleaning.isBusy(); }, "the rescan after the cleaning ends");
    cleaning.returnToStart();
    settle();
    bench.go(WorkbenchRoute::overview);
    return cleaned;
}

/// Unlocks the private space, made first when there is none.
void unlockVault(ActiveWorkbench &bench)
{
    VaultModel &vault = bench.modules.vault->model();
    if (vault.sessionModel().isUnlocked())
        return;
    bool unlocked = false;
    vault.sessionModel().unlock(QString::fromUtf8(kVaultPassword), [&unlocked](bool) { unlocked = true; });
    serveUntil([&unlocked] { return unlocked; }, "the private space unlocks");
    if (!vault.sessionModel().isUnlocked())
        throw std::runtime_error("the benchmark's private space did not unlock");
}

/// Answers the file dialog that opens next with `path`, as a person types a name and presses its button.
void answerFileDialog(const std::filesystem::path &path, const char *what)
{
    serveUntil([] { return openFileDialog() != nullptr; }, what);
    QFileDialog *dialog = openFileDialog();
    dialog->selectFile(QString::fromStdString(path.string()));
    // Its accepting button ends it with the chosen file; QFileDialog::accept itself is protected.
    QMetaObject::invokeMethod(dialog, "done", Q_ARG(int, QDialog::Accepted));
    serveUntil([] { return openFileDialog() == nullptr; }, "the answered file dialog closes");
}

/// The private space exported through its save dialog, and that backup restored through the restore sheet: opened
/// with its password, counted and put in place, which locks the space.
void exportAndRestore(ActiveWorkbench &bench)
{
    bench.go(WorkbenchRoute::vault);
    VaultModel &vault = bench.modules.vault->model();
    unlockVault(bench);
    const std::filesystem::path backup = bench.data.path() / "备份.quorvelvault";
    std::filesystem::remove(backup);
    const std::uint64_t backups = vault.backupModel().backupsWritten();
    vault.backupModel().beginExport();
    answerFileDialog(backup, "the export's save dialog opens");
    serveUntil([&] { return vault.backupModel().backupsWritten() > backups; }, "the backup is written");
    vault.sessionModel().dismissSheet();
    settle();
    vault.backupModel().beginRestore();
    settle();
    // The file the restore's dialog answers with: the backup just written (the export went through its dialog).
    const std::filesystem::path written =
        vault.backupModel().lastBackupPath()
            ? std::filesystem::path(vault.backupModel().lastBackupPath()->toStdString())
            : backup;
    if (!vault.backupModel().loadBackupForRestore(written))
        throw std::runtime_error("the benchmark's backup could not be read at " + written.string() + ": " +
                                 vault.sessionModel().errorMessage().value_or(QString()).toStdString());
    bool previewed = false;
    vault.backupModel().previewRestore(QString::fromUtf8(kVaultPassword), [&previewed](bool) { previewed = true; });
    serveUntil([&] { return previewed; }, "the backup opens with its password");
    if (!vault.backupModel().confirmRestore())
        throw std::runtime_error("the benchmark's backup was not restored");
    settle();
    vault.sessionModel().dismissSheet();
    if (vault.sessionModel().isUnlocked())
        vault.sessionModel().lock(QStringLiteral("手动锁定"));
    settle();
    bench.go(WorkbenchRoute::overview);
}

/// The dialogs that open over a chosen item, each opened over one and closed: a process's details from the process
/// list, an existing reminder's editor over the reminder list.
int itemDialogs(ActiveWorkbench &bench)
{
    int opened = 0;
    bench.go(WorkbenchRoute::device);
    if (auto *page = qobject_cast<DeviceModuleView *>(bench.workbench->scene().page())) {
        page->page().openAllProcesses();
        settle();
        ZazovoruVoda::DeviceProcess process;
        process.pid = 4242;
        process.name = "firefox";
        process.executablePath = "/usr/lib/firefox/firefox";
        process.residentBytes = 512ULL * 1024 * 1024;
        process.cpuPercent = 3.5;
        page->page().openProcessSheet(process);
        settle();
        ++opened;
        page->page().dismissSheet();
        settle();
        page->page().closeDetail();
        settle();
    }
    bench.go(WorkbenchRoute::calendar);
    CalendarModel &calendar = bench.modules.calendar->model();
    calendar.setShowReminderList(true);
    settle();
    ZazovoruVoda::ReminderItem reminder;
    reminder.id = "bench-reminder";
    reminder.title = "取快递";
    reminder.notes = "小区东门的快递柜";
    calendar.beginEditing(reminder);
    settle();
    opened += 2;
    calendar.dismissEditor();
    settle();
    calendar.setShowReminderList(false);
    settle();
    bench.go(WorkbenchRoute::overview);
    return opened;
}

/// The island as the top-edge entry makes it: one window kept for the program's life, hosting a Mini view over the
/// workbench's modules, opened, edited and closed.
struct Island
{
    explicit Island(ActiveWorkbench &bench)
    {
        const WorkbenchModules &modules = bench.modules;
        if (modules.device)
            sources.device = &modules.device->glance();
        if (modules.context)
            sources.context = &modules.context->glance();
        if (modules.calendar)
            sources.calendar = &modules.calendar->glance();
        if (modules.ai)
            sources.ai = &modules.ai->glance();
        if (modules.providerUsage)
            sources.providerUsage = &modules.providerUsage->glance();
        if (modules.apiBalance)
            sources.apiBalance = &modules.apiBalance->glance();
        if (modules.usageAppearance)
            sources.appearance = &modules.usageAppearance->glance();
        sources.usageClock = modules.usageClock.get();
        WorkbenchSummaryPanel::Environment environment;
        environment.makeContent = [this](QWidget *parent, std::function<void()> finishConfiguration) -> QWidget * {
            WorkbenchMiniView::Environment mini;
            mini.sources = sources;
            mini.finishConfiguration = std::move(finishConfiguration);
            return new WorkbenchMiniView(std::move(mini), parent);
        };
        environment.desktopAppearance = &motionOff;
        environment.screens = &screens;
        panel = std::make_unique<WorkbenchSummaryPanel>(std::move(environment));
    }

    void openEditClose()
    {
        const QRect available = QApplication::primaryScreen()->geometry();
        const TopEntryScreen screen{
            {double(available.x()), double(available.y()), double(available.width()), double(available.height())},
            0,
            0};
        panel->present(screen, ZazovoruVoda::WorkbenchMiniCardID::defaultVisible());
        settle();
        if (auto *view = panel->findChild<WorkbenchMiniView *>()) {
            view->panelModel().beginEditing();
            settle();
            view->panelModel().cancelEditing();
            settle();
        }
        panel->close(false);
        settle();
    }

    /// A desktop that asks for less motion, so the island opens and closes without its animations.
    FakeDesktopAppearance motionOff{true, true};
    /// The display's own screens, which the island opens on.
    QtDesktopScreens screens;
    WorkbenchMiniSources sources;
    std::unique_ptr<WorkbenchSummaryPanel> panel;
};

/// The three desktop cards shown on the desktop through the workbench's settings, and hidden again.
void showAndHideDesktopCards(ActiveWorkbench &bench)
{
    using ZazovoruVoda::DesktopCardKind;
    for (const bool visible : {true, false})
        for (const DesktopCardKind kind : ZazovoruVoda::allCases<DesktopCardKind>()) {
            ZazovoruVoda::DesktopCardPreference card(kind);
            card.visible = visible;
            bench.workbench->model.updateDesktopCard(card);
            settle();
        }
}

/// A new event in the system calendar through 新建's editor, one a round as a person adds one a day (the system
/// calendar is connected the first time); the details of the saved event, which the page opens, are closed again.
void addCalendarEvent(ActiveWorkbench &bench, int round)
{
    bench.go(WorkbenchRoute::calendar);
    CalendarModel &calendar = bench.modules.calendar->model();
    if (!calendar.isCalendarConnected()) {
        bool connected = false;
        calendar.connectSource(CalendarPermissionTarget::calendar, [&connected] { connected = true; });
        serveUntil([&connected] { return connected; }, "the system calendar connects");
    }
    calendar.beginNewEntry(calendar.selectedDay());
    settle();
    if (!calendar.editor())
        throw std::runtime_error("the benchmark's calendar opened no editor for a new entry");
    ZazovoruVoda::CalendarReminderDraft draft = *calendar.editor();
    draft.item.title = "第 " + std::to_string(round) + " 次周会";
    draft.item.notes = "三楼会议室";
    calendar.updateEditor(draft);
    settle();
    std::optional<bool> saved;
    calendar.saveEvent(calendar.eventDraft(*calendar.editor()), [&saved](bool answer) { saved = answer; });
    serveUntil([&saved] { return saved.has_value(); }, "the new event is saved");
    if (!*saved)
        throw std::runtime_error("the benchmark's new event was not saved");
    calendar.setSelectedEvent(std::nullopt);
    settle();
    bench.go(WorkbenchRoute::overview);
}

/// "Token 活动" of the usage page: its token history opened, and the page left.
void openTokenActivity(ActiveWorkbench &bench)
{
    bench.go(WorkbenchRoute::ai);
    auto *page = bench.workbench->root->findChild<UsageStatisticsView *>();
    if (page == nullptr)
        throw std::runtime_error("the benchmark found no usage page");
    page->openTokenHistory();
    settle();
    bench.go(WorkbenchRoute::overview);
}

/// The network page's "流量预算" opened through its button and left through "取消".
void openAndCancelBudget(ActiveWorkbench &bench)
{
    bench.go(WorkbenchRoute::network);
    QPushButton *opener = nullptr;
    for (QPushButton *button : bench.workbench->root->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("流量预算") && button->isVisible())
            opener = button;
    if (opener == nullptr)
        throw std::runtime_error("the benchmark found no budget button on the network page");
    opener->click();
    settle();
    auto *dialog = bench.workbench->root->findChild<DeviceBudgetDialog *>();
    if (dialog == nullptr)
        throw std::runtime_error("the budget dialog did not open");
    dialog->requestClose();
    settle();
    bench.go(WorkbenchRoute::overview);
}

/// The round's look: the program's own in the first round, then the next of the six each round, as a person tries one
/// a day; from the seventh round on the looks come back.
void changeToTheRoundsLook(ActiveWorkbench &bench, DarireriController &launcher, int round)
{
    using ZazovoruVoda::DarireriAppearance;
    constexpr DarireriAppearance looks[] = {DarireriAppearance::dark,          DarireriAppearance::mistJade,
                                            DarireriAppearance::peachDune,     DarireriAppearance::indigoTide,
                                            DarireriAppearance::amethystNight, DarireriAppearance::light};
    const DarireriAppearance look = looks[(round - 1) % 6];
    const bool light = ZazovoruVoda::prefersLight(look).value_or(false);
    // The program's workbench keeps its look in the launcher's settings, which the launcher's own windows draw
    // from; the benchmark's workbench has an owner of its own, so the launcher is handed the look as well.
    launcher.updateSettings([look, light](ZazovoruVoda::DarireriSettings &settings) {
        settings.workbenchAppearance = look;
        settings.lightAppearance = light;
    });
    // Chosen as a person chooses it: the navigation's 外观主题 opens the picker with a preview of every look, and a
    // click on the round's look closes it.
    auto *picker = bench.workbench->root->findChild<WorkbenchFluidAppearanceButton *>();
    if (picker == nullptr)
        throw std::runtime_error("the workbench has no 外观主题 button");
    picker->click();
    settle();
    const QString name = WorkbenchThemeChoices::displayName(look);
    QAbstractButton *choice = nullptr;
    serveUntil(
        [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible() && window != bench.workbench->root.get())
                    for (QAbstractButton *candidate : window->findChildren<QAbstractButton *>())
                        if (candidate->isVisible() && candidate->accessibleName() == name)
                            choice = candidate;
            return choice != nullptr;
        },
        "the look picker opens with the round's look");
    // Its previews drawn, as the person sees them before choosing.
    QCoreApplication::sendPostedEvents();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window != bench.workbench->root.get())
            window->repaint();
    choice->click();
    settle();
    if (bench.workbench->model.appearance() != look)
        throw std::runtime_error("the look picker did not change the look");
    serveUntil([look, light] { return WorkbenchFluidAssets::cached(look, light).has_value(); },
               "the look's artwork loads");
}

/// The launcher as the program makes it (its panel, backdrop and content surface), over a few hundred
/// applications, shown, searched by typing, and hidden again. It draws in the look the workbench sets.
struct Launcher
{
    explicit Launcher(const std::filesystem::path &folder)
    {
        DarireriControllerEnvironment environment;
        environment.screens = &displayScreens();
        useEventLoopServices(environment);
        environment.arguments = {"/usr/bin/quorvel"};
        environment.applicationSupport = folder;
        folders.desktopEntries = {applicationsFolder(folder).string()};
        environment.applicationFolders = &folders;
        environment.migrate = [](const std::filesystem::path &) {
            return ZazovoruVoda::LegacyIdentityMigration::Outcome::noLegacyData;
        };
        controller = std::make_unique<DarireriController>(environment, folder / "Darireri");
        panel = controller->testing().installPanelViews();
        // The applications its scans list: a folder of desktop entries of the benchmark's own, never this
        // machine's, which a later scan would otherwise put in their place.
        controller->scanApplications(true);
        serveUntil([this] { return !controller->isScanning() && !controller->state().applications().empty(); },
                   "the launcher lists its applications");
    }

    static std::filesystem::path applicationsFolder(const std::filesystem::path &folder)
    {
        const std::filesystem::path applications = folder / "applications";
        std::filesystem::create_directories(applications);
        for (int index = 0; index < 300; ++index)
            std::ofstream(applications / ("bench-" + std::to_string(index) + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=" << QuorvelBench::benchApplicationName(index)
                << "\nExec=/usr/bin/true\n";
        return applications;
    }
    ~Launcher()
    {
        controller.reset();
        delete panel;
    }
    Launcher(const Launcher &) = delete;
    Launcher &operator=(const Launcher &) = delete;

    /// Shown, the applications view opened and "ka" typed into its search field a letter at a time, then hidden.
    void showSearchHide()
    {
        controller->show();
        settle();
        controller->presentationActions().enterApplicationsView(false);
        settle();
        for (const char *query : {"k", "ka"}) {
            controller->searchActions().searchTextChanged(query);
            settle();
        }
        if (controller->state().results().empty())
            throw std::runtime_error("the benchmark's launcher search found nothing");
        // As a person looks at the results before closing: their icons arrive a few to a turn of the event loop.
        serveUntil(
            [] {
                const IconLoader *loader = IconCache::shared().loader();
                return loader == nullptr || !loader->busy();
            },
            "the results' icons arrive");
        controller->presentationActions().hide(false);
        settle();
    }

    QuorvelDarireriTests::FakeApplicationFolders folders;
    std::unique_ptr<DarireriController> controller;
    DarireriPanel *panel = nullptr;
};

/// Rounds of the whole first session: QUORVEL_BENCH_ROUNDS (default 11: the first and ten more). The smoke run makes
/// one: a round takes some ten seconds, and a second one would only repeat the same code.
int rounds()
{
    return repeats("QUORVEL_BENCH_ROUNDS", 11, 1);
}

void BM_WorkbenchWholeRoundResidentSize(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    ActiveWorkbench bench;
    Island island(bench);
    Launcher launcher(bench.data.path() / "Launcher");
    const int count = rounds();
    for (auto _ : state) {
        double first = 0;
        double second = 0;
        double last = 0;
        double firstAnonymous = 0;
        double lastAnonymous = 0;
        double highest = 0;
        double highestOutside = 0;
        double highestKeyDerivation = 0;
        for (int round = 1; round <= count; ++round) {
            // Each round's own peak: a short one (a scan's list, a look's pictures) is gone by the round's end.
            resetPeakResidentSize();
            state.counters["dialogs_per_round"] = everyPageAndItsDialogs(bench) + itemDialogs(bench);
            openAndCloseFileDialog(bench);
            state.counters["items_cleaned_per_round"] = double(scanCleanAndLeave(bench));
            addCalendarEvent(bench, round);
            openTokenActivity(bench);
            openAndCancelBudget(bench);
            double peak = peakResidentMegabytes();
            // The private space's part of the round is reported apart as well as within it: its key derivation's
            // memory (Argon2id, up to 256 MiB) lives in the short-lived process the program derives in.
            resetPeakResidentSize();
            unlockEditLock(bench, round);
            exportAndRestore(bench);
            const double keyDerivationPeak = peakResidentMegabytes();
            resetPeakResidentSize();
            changeToTheRoundsLook(bench, *launcher.controller, round);
            showAndHideDesktopCards(bench);
            launcher.showSearchHide();
            island.openEditClose();
            last = residentMegabytes();
            lastAnonymous = anonymousMegabytes();
            peak = std::max(peak, peakResidentMegabytes());
            highestOutside = std::max(highestOutside, peak);
            highestKeyDerivation = std::max(highestKeyDerivation, keyDerivationPeak);
            peak = std::max(peak, keyDerivationPeak);
            highest = std::max(highest, peak);
            if (round == 1) {
                first = last;
                firstAnonymous = lastAnonymous;
                state.counters["peak_MiB_first_round"] = peak;
            } else if (round == 2) {
                second = last;
                state.counters["peak_MiB_second_round"] = peak;
            }
        }
        state.counters["rss_MiB_first_round"] = first;
        state.counters["rss_MiB_last_round"] = last;
        state.counters["growth_percent"] = first > 0 ? (last - first) / first * 100.0 : 0.0;
        state.counters["anon_MiB_first_round"] = firstAnonymous;
        state.counters["anon_MiB_last_round"] = lastAnonymous;
        state.counters["anon_growth_percent"] =
            firstAnonymous > 0 ? (lastAnonymous - firstAnonymous) / firstAnonymous * 100.0 : 0.0;
        state.counters["peak_MiB_highest_round"] = highest;
        state.counters["peak_MiB_highest_round_outside_private_space"] = highestOutside;
        state.counters["peak_MiB_private_space_key_derivation"] = highestKeyDerivation;
        if (count >= 2) {
            state.counters["rss_MiB_second_round"] = second;
            state.counters["second_round_growth_percent"] = first > 0 ? (second - first) / first * 100.0 : 0.0;
        }
        // The goals fail the run as a missed step does: a figure only reported is a figure nobody reads.
        std::string missed;
        const auto note = [&](const std::string &what) { missed += (missed.empty() ? "" : "; ") + what; };
        if (highest > kRoundPeakGoalMiB)
            note("a round peaked at " + std::to_string(highest) + " MiB, over " + std::to_string(kRoundPeakGoalMiB));
        if (first > kResidentGoalMiB)
            note("the first round left " + std::to_string(first) + " MiB resident, over " +
                 std::to_string(kResidentGoalMiB));
        if (count >= 2 && first > 0 && (second - first) / first * 100.0 > kGrowthGoalPercent)
            note("the second round grew by more than 5 %");
        if (count >= 11 && first > 0 && (last - first) / first * 100.0 > kGrowthGoalPercent)
            note("ten rounds grew by more than 5 %");
        if (!missed.empty())
            state.SkipWithError(missed.c_str());
    }
    state.counters["rounds"] = count;
}
BENCHMARK(BM_WorkbenchWholeRoundResidentSize)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace WorkbenchActivityMemoryBenchCases
