/*
 * Drives the cleaning pages end to end on a throw-away home: the build steps fill one run object,
 * the stretches work on it in turn, and the teardown empties it again. The formatting and category
 * checks come first because they need neither workspace nor window. A std::exception from a build
 * step or a stretch skips the stretches after it, and the teardown records it as a failed check.
 * The teardown follows in both cases, so it has to cope with a run object that is only partly
 * filled.
 */
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeChecks.h"

#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeRun.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/DisabledAIUsageModule.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>
#include <fstream>
#include <functional>

namespace QuorvelDarireri {

using namespace std::chrono_literals;

SpaceCleaningNativeRun::SpaceCleaningNativeRun(CheckCounts &counts, QStringList arguments)
    : counts(counts), arguments(std::move(arguments))
{
}

SpaceCleaningNativeRun::~SpaceCleaningNativeRun() = default;

// Usable only from buildStack, which makes the module, until tearDown resets it. The pointer is
// followed without a null test, so the formatting and category checks, which run earlier, must not
// call it.
SpaceCleaningModel &SpaceCleaningNativeRun::model() const
{
    return cleaning->model();
}

// Null until buildStack has attached the workbench and again once tearDown has cleared the
// controller pointer, so callers test the result.
QWidget *SpaceCleaningNativeRun::window() const
{
    return windowController ? windowController->window() : nullptr;
}

// The content view inside the window, or null when the controller or its window is missing.
// presentWindow treats null as a reason to end the run.
QWidget *SpaceCleaningNativeRun::root() const
{
    auto *host = windowController ? windowController->window() : nullptr;
    return host ? host->contentView() : nullptr;
}

void SpaceCleaningNativeRun::setContentSize(QSize size)
{
    if (QWidget *host = window())
        host->resize(size);
}

void SpaceCleaningNativeRun::image(const QString &name)
{
    SpaceCleaningNativeProbes::captureOwnedViewImage(root(), name, evidenceFolder());
}

void SpaceCleaningNativeRun::waitUntilIdle()
{
    bool done = false;
    model().waitUntilIdle([&done] { done = true; });
    CheckWait::until([&done] { return done; }, 20s);
}

namespace {

void writeFilled(const std::filesystem::path &path, std::size_t bytes, char filler)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << std::string(bytes, filler);
    // A stream that could not be opened is already in a failed state, so this one test after the
    // write covers the opening too.
    if (!out)
        throw SpaceCleaningFixtureError("could not write " + path.string());
}

void formattingChecks(SpaceCleaningNativeRun &run)
{
    // Shanghai is eight hours ahead of UTC, so 16:04 on 1 November becomes 00:04 on 2 November.
    // The instant is chosen so that the day has to roll over together with the hour.
    const QDateTime instant = QDateTime::fromString(QStringLiteral("2026-11-01T16:04:00Z"), Qt::ISODate);
    const auto date = ZazovoruVoda::Date::fromUnixSeconds(double(instant.toSecsSinceEpoch()));
    const QTimeZone shanghai("Asia/Shanghai");
    const QTimeZone losAngeles("America/Los_Angeles");
    run.record(SpaceCleaningFormat::day(date, shanghai) == QStringLiteral("2026年11月02日") &&
                   SpaceCleaningFormat::time(date, shanghai) == QStringLiteral("00:04"),
               QStringLiteral("cleaning dates keep explicit Chinese year/month/day and the selected workbench "
                              "timezone"));
    // Los Angeles leaves daylight saving time on this very date, at 09:00 UTC. By 16:04 UTC the
    // offset is already minus eight hours, which gives 08:04; the summer offset would give 09:04.
    const bool other = SpaceCleaningFormat::dateTime(date, losAngeles) == QStringLiteral("2026年11月01日 08:04");
    // Shanghai is formatted a second time after Los Angeles, so a zone remembered from the
    // previous call would show up as the wrong day.
    run.record(other && SpaceCleaningFormat::day(date, shanghai) == QStringLiteral("2026年11月02日"),
               QStringLiteral("changing timezone updates cleaning dates without inheriting system locale or a cached "
                              "timezone"));
}

void categoryChecks(SpaceCleaningNativeRun &run)
{
    using ZazovoruVoda::SpaceCleaningURL;
    // The directory flag has to win for archive.zip, which stays a folder in spite of its
    // extension, but not for Sample.app, which is a directory and still counts as an application.
    // Photo.JPG checks that the case of an extension does not matter.
    const bool categories =
        fileCategory(SpaceCleaningURL::fileURL("/fixture/archive.zip", true), true) == CleaningFileCategory::folder &&
        fileCategory(SpaceCleaningURL::fileURL("/fixture/Photo.JPG"), false) == CleaningFileCategory::image &&
        fileCategory(SpaceCleaningURL::fileURL("/fixture/Sample.app", true), true) == CleaningFileCategory::application;
    run.record(categories, QStringLiteral("file visuals respect scanned directory metadata, packages and "
                                          "case-insensitive file extensions"));
    bool symbols = true;
    // Walks the enumeration by number, which relies on its values running from zero without gaps
    // and on simulator being the last one. A category added after simulator would go unchecked
    // until this bound is moved. The loop stops at the first unknown symbol.
    for (int index = 0; index <= int(CleaningFileCategory::simulator) && symbols; ++index) {
        const std::string_view name = symbolName(CleaningFileCategory(index));
        // The length is passed along because a string_view need not end in a null character.
        symbols = WorkbenchSymbol::isKnown(QString::fromLatin1(name.data(), qsizetype(name.size())));
    }
    run.record(symbols, QStringLiteral("every cleaning file category has an available native symbol without loading "
                                       "file icons"));
}

// The fixture home: the files keep their roles, at the places the Linux rules give them.
void buildWorkspace(SpaceCleaningNativeRun &run)
{
    const std::filesystem::path temporary = checkTemporaryFolder();
    // The name is the workspace prefix followed by a 36-character UUID, the exact form pruneStale
    // looks for, so a folder left behind by a broken run can be found by a later one.
    run.unresolvedRoot = temporary / (std::string(SpaceCleaningCheckEvidence::kWorkspacePrefix) +
                                      QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
    std::optional<std::filesystem::path> overridePath;
    if (qEnvironmentVariableIsSet("QUORVEL_SPACE_CLEANING_VISUAL_DIR"))
        overridePath = qEnvironmentVariable("QUORVEL_SPACE_CLEANING_VISUAL_DIR").toStdString();
    run.evidence.emplace(overridePath, temporary);
    std::filesystem::create_directories(run.unresolvedRoot);
    // Taken as soon as the folder exists. Another run that prunes the temporary folder tries the
    // same lock file and leaves this workspace alone while the lock is held.
    run.workspaceLock = SpaceCleaningCheckLock(run.unresolvedRoot);
    std::error_code error;
    // Resolves symbolic links in the temporary path, which needs the folder to exist already. The
    // stack is built on this resolved path, while unresolvedRoot keeps the original spelling for
    // pruning and removal.
    run.fixtureRoot = std::filesystem::canonical(run.unresolvedRoot, error);
    if (error)
        throw SpaceCleaningFixtureError("fixture root is unavailable");
    run.home = run.fixtureRoot / "Home";
    writeFilled(run.home / ".cache/pip/http-v2/rebuildable.cache", 48000, 'A');
    writeFilled(run.home / "Downloads/installer.deb", 64000, 'A');
    writeFilled(run.home / "Downloads/screen-recording.mov", 96000, 'A');
    writeFilled(run.home / "Developer/Builds/Fixture.app/Contents/Info.plist", 128, 'A');
    writeFilled(run.home / ".local/share/Fixture/ReleaseArchives/1.0/release.dmg", 32000, 'A');
    // Adds review-0.data to review-31.data, 20 bytes each. An ofstream creates no folders, so this
    // depends on the writeFilled calls above having made Downloads.
    for (int index = 0; index < 32; ++index) {
        const auto path = run.home / "Downloads" / ("review-" + std::to_string(index) + ".data");
        std::ofstream out(path, std::ios::binary);
        out << "isolated review file";
        if (!out)
            throw SpaceCleaningFixtureError("could not write " + path.string());
    }
    // Needed when the environment variable names the evidence folder, because the evidence object
    // creates only the folder it names itself. For that one this call changes nothing.
    std::filesystem::create_directories(run.evidence->url());
}

void buildStack(SpaceCleaningNativeRun &run)
{
    for (const char *folder : {"Cleaning", "Trash", "Calendar", "Context", "AI", "Darireri", "Device"})
        std::filesystem::create_directories(run.fixtureRoot / folder);
    run.trash = SpaceCleaningFixtureTrash::make(run.fixtureRoot, run.fixtureRoot / "Trash");
    run.work = ModelWork::newExecutor();
    run.projection = ModelWork::newExecutor();
    SpaceCleaningServices services;
    // The services hold plain pointers to the mover and both executors, while the run object owns
    // them. They have to outlive the cleaning module, which is why tearDown resets the module
    // before the executors.
    services.mover = run.trash.get();
    services.workExecutor = run.work.get();
    services.projectionExecutor = run.projection.get();
    // Nothing runs on the fixture home: no tool or application holds its caches.
    services.toolActivity = [] { return SpaceCleaningToolReading{}; };
    services.runningApplications = [] { return std::vector<ZazovoruVoda::SpaceCleaningURL>{}; };
    // The scans take their places from the fixture home, never from this process's desktop folders.
    services.environment = ZazovoruVoda::SpaceCleaningEnvironment{
        {"XDG_CACHE_HOME", (run.home / ".cache").string()},
        {"XDG_DATA_HOME", (run.home / ".local/share").string()},
        {"XDG_STATE_HOME", (run.home / ".local/state").string()},
        {"XDG_CONFIG_HOME", (run.home / ".config").string()},
    };
    run.cleaning = std::make_shared<SpaceCleaningModule>(run.fixtureRoot / "Cleaning", run.home, std::move(services));

    run.calendarSystem = SpaceCleaningFixtureFakes::calendar();
    run.calendarNotifications = SpaceCleaningFixtureFakes::calendarNotifications();
    CalendarModelEnvironment calendarEnvironment;
    // No settings opener and no calendar application: the privacy links open nothing.
    calendarEnvironment.notificationSettings = &run.calendarNotificationSettings;
    run.calendar = std::make_shared<CalendarModel>(run.fixtureRoot / "Calendar", run.calendarSystem,
                                                   run.calendarNotifications, calendarEnvironment);

    run.program = std::make_unique<CheckIsolatedProgram>(run.fixtureRoot, "--space-cleaning-check");
    // Borrowed from the program, so tearDown clears this pointer before it destroys the program.
    run.launcher = &run.program->launcher();
    // Five changes one after the other, as a person makes them in the settings; each one ends as any change does.
    const auto change = [&run](const std::function<void(ZazovoruVoda::DarireriSettings &)> &edit) {
        // Reads the current configuration afresh each time, edits the copy and hands the whole of
        // it back, so each change builds on the ones before it instead of undoing them.
        auto configuration = run.launcher->configuration();
        edit(configuration.settings);
        run.launcher->setConfiguration(configuration);
    };
    change([](auto &settings) { settings.workbenchTheme = ZazovoruVoda::DarireriTheme::qingbiMist; });
    change([](auto &settings) { settings.workbenchAppearance = ZazovoruVoda::DarireriAppearance::dark; });
    change([](auto &settings) { settings.glassOpacity = 0.7; });
    change([](auto &settings) { settings.backgroundMotionEnabled = false; });
    change([](auto &settings) { settings.reduceMotion = true; });

    // The context over the fixture weather source: its city modal is checked, and no request leaves the process.
    run.context = std::make_shared<WorkbenchContextModel>(
        run.fixtureRoot / "Context",
        std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false, ZazovoruVoda::FakeWeatherProvider::Reply::current));

    WorkbenchModules modules;
    modules.cleaning = run.cleaning;
    modules.context = std::make_shared<WorkbenchContextModule>(run.context);
    modules.calendar = std::make_shared<CalendarModule>(run.calendar);
    // Set to refuse before the module receives the object, so the module cannot see the permission
    // it started out with.
    SpaceCleaningFixtureFakes::isolate(run.aiNotifications);
    run.ai = makeDisabledAIUsageModule(run.fixtureRoot, run.aiNotifications);
    modules.ai = run.ai;
    DeviceStatusModule::Platform devicePlatform;
    devicePlatform.notifications = &run.deviceNotifications;
    run.device = std::make_shared<DeviceStatusModule>(run.fixtureRoot / "Device", devicePlatform);
    modules.device = run.device;
    run.usageSources.mount(run.fixtureRoot, modules);
    // The set of modules has to be complete by now, since the window is built from it. The model
    // pointer below is borrowed from this controller, and both are cleared together in tearDown.
    run.windowController = run.program->attachWorkbench(modules);
    run.appModel = &run.windowController->model();
}

void presentWindow(SpaceCleaningNativeRun &run)
{
    QWidget *window = run.window();
    if (window == nullptr || run.root() == nullptr)
        throw SpaceCleaningFixtureError("production host missing");
    // The window never takes the user's real pointer or keys; the suite's clicks are posted to it.
    window->setWindowFlag(Qt::WindowTransparentForInput, true);
    run.appModel->navigate(ZazovoruVoda::WorkbenchRoute::cleaning);
    run.appModel->setWindowVisible(true);
    run.appModel->applyAppearance();
    run.setContentSize(kSpaceCleaningViewports[0].size);
    // Shown only after the input flag is set, because changing the flags of a visible Qt window
    // hides it. Route, appearance and size are in place by then too.
    window->show();
    NativeUIFixturePresentation options;
    options.arguments = run.arguments;
    // Ready means that the probe finds a frame for the start control under the content view. The
    // outcome is recorded and not thrown, so the stretches still run when the page does not come
    // up in time.
    const bool ready = presentNativeUIFixture(
        window,
        [&run] {
            return SpaceCleaningNativeProbes::accessibilityFrame(QStringLiteral("space-cleaning-start"), run.root())
                .has_value();
        },
        options);
    run.record(ready, QStringLiteral("space cleaning mounts inside the production workbench shell"));
}

// Takes down whatever was built, in an order where users go before the things they use. The tests
// for null let it run after a failure at any build step.
void tearDown(SpaceCleaningNativeRun &run, const std::optional<std::string> &failure)
{
    if (run.launcher) {
        // The window and the launcher's hot keys go while the modules behind them still exist. The
        // three borrowed pointers are cleared next, and only then is the program destroyed.
        closeSpaceCleaningFixtureWindow(run.appModel, run.windowController, run.launcher);
        run.windowController = nullptr;
        run.appModel = nullptr;
        run.launcher = nullptr;
        run.program.reset();
    }
    if (run.calendar)
        run.calendar->shutdown();
    run.calendar.reset();
    run.context.reset();
    run.ai.reset();
    if (run.device)
        run.device->model().stopSampling();
    run.device.reset();
    run.usageSources.reset();
    // The module is shut down and released before the two executors below, to which its services
    // hold plain pointers.
    if (run.cleaning)
        run.cleaning->shutdown();
    run.cleaning.reset();
    run.work.reset();
    run.projection.reset();
    if (failure)
        run.record(false, QStringLiteral("space cleaning native fixture: ") + QString::fromStdString(*failure));
    // Released before the folder itself is deleted further down. From here on only the spared path
    // passed to pruneStale keeps the workspace out of the pruning.
    run.workspaceLock.release();
    if (run.evidence) {
        // Passes the unresolved path because pruneStale compares spellings under the temporary
        // folder. The canonical path could differ through a symbolic link and would then not
        // match.
        const std::int64_t removed =
            run.evidence->pruneStale(SpaceCleaningCheckEvidence::kWorkspacePrefix, run.unresolvedRoot,
                                     std::filesystem::file_time_type::clock::now());
        if (removed > 0)
            printCheckDetail(QStringLiteral("space-cleaning removed ") + QString::number(removed) +
                             QStringLiteral(" earlier check folders; only the latest screenshot set is kept"));
    }
    // A workspace that cannot be removed does not fail the check. The path is still empty when the
    // temporary folder itself could not be obtained, and then there is nothing to remove.
    std::error_code ignored;
    if (!run.unresolvedRoot.empty())
        std::filesystem::remove_all(run.unresolvedRoot, ignored);
}

} // namespace

void SpaceCleaningNativeChecks::run(CheckCounts &counts, const QStringList &arguments)
{
    runWithSeams(counts, arguments, Seams{});
}

void SpaceCleaningNativeChecks::runWithSeams(CheckCounts &counts, const QStringList &arguments, const Seams &seams)
{
    SpaceCleaningNativeRun run{counts, arguments};
    // The palette is shared by the whole process and outlives this run, so its values are read
    // before any fixture step and put back once the window is gone.
    const bool savedLight = Palette::light();
    const double savedOpacity = Palette::opacity();
    formattingChecks(run);
    categoryChecks(run);
    std::optional<std::string> failure;
    // Setup is inside the block as well, so a throw halfway through buildWorkspace or buildStack
    // also reaches the teardown.
    try {
        buildWorkspace(run);
        buildStack(run);
        presentWindow(run);
        // Calling an empty std::function throws, which would be recorded here as a fixture
        // failure. The test lets run() pass seams with nothing in them.
        if (seams.afterPresentation)
            seams.afterPresentation();
        spaceCleaningShellStretch(run);
        spaceCleaningScopeEditorStretch(run);
        spaceCleaningPreparationStretch(run);
        spaceCleaningHomeLocationStretch(run);
        spaceCleaningScanAndResultsStretch(run);
        spaceCleaningReviewStretch(run);
        spaceCleaningScrollingStretch(run);
        spaceCleaningPermanentStretch(run);
        spaceCleaningTransactionStretch(run);
        spaceCleaningPurgeAndRestoreStretch(run);
        printCheckDetail(QStringLiteral("space-cleaning owned-view evidence=") +
                         QString::fromStdString(run.evidenceFolder().string()) +
                         QStringLiteral("; real fixture scan and transactions; no actual user Trash; manual "
                                        "screenshot review remains separate"));
    } catch (const std::exception &error) {
        // Copies the text, since the exception object is gone when the handler ends and tearDown
        // needs the message later.
        failure = error.what();
    }
    tearDown(run, failure);
    Palette::setLight(savedLight);
    Palette::setOpacity(savedOpacity);
}

} // namespace QuorvelDarireri
