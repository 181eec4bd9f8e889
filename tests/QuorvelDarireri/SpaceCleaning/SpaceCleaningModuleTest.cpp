/*
 * Drives the cleaning page from the outside, through the hooks the shell calls, the home card and
 * the history search, and reads the effects back from the model. The tests act, call settle() so
 * that queued work and its answers finish, and then check; a state that exists only while work is
 * pending is read before settle(). The disk is a fake whose reading and read count the test
 * controls, while the scanned files are real ones below the fixture's folders. Where a module is
 * built it owns the model, so the model reference is valid only as long as the module lives.
 */
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"

#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/HomePage/HomeStorageFigures.h"
#include "QuorvelDarireri/HomePage/SpaceCleaningHomeStorageSource.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "tests/QuorvelDarireri/Fakes/WorkbenchAppModelFixture.h"
#include "tests/QuorvelDarireri/SpaceCleaning/SpaceCleaningModelFixture.h"

#include <QDateTime>
#include <QTimeZone>

namespace QuorvelDarireri::SpaceCleaningTesting {
namespace {

using CleaningModuleTest = SpaceCleaningModelFixture;

// Walks one module through the shell's hooks in a single run, so each block starts from the state
// the previous one left behind.
TEST_F(CleaningModuleTest, TheShellHooksReachTheModel)
{
    SpaceCleaningModule module(data, home, services());
    SpaceCleaningModel &model = module.model();
    settle();
    // The count is taken after the first settle(), so that reads made while the module starts up
    // do not blur the comparisons below.
    const int reads = disk.reads();

    // Shown: the page's disk figures are read again; hidden and shown again reads once more.
    module.updateVisibility({true, false, true});
    EXPECT_TRUE(model.windowVisible());
    EXPECT_TRUE(model.reduceMotion());
    settle();
    EXPECT_EQ(disk.reads(), reads + 1);
    // The page was already shown, so an update that changes only the last flag must not cost
    // another disk read: the count stays at reads + 1.
    module.updateVisibility({true, false, false});
    settle();
    EXPECT_EQ(disk.reads(), reads + 1);

    // The dialog guard and the unapplied folder list.
    EXPECT_FALSE(module.hasOpenDialog());
    model.setDialog(CleaningDialog::rules());
    EXPECT_TRUE(module.hasOpenDialog());
    model.dismissDialog();
    std::filesystem::create_directories(home / "Work");
    // An editor opened and left untouched is not unsaved work. The message is expected only after
    // the second opening, once a folder has been added to the draft.
    model.scan().openScopeEditor(false);
    EXPECT_EQ(module.unsavedWorkMessage(), std::nullopt);
    model.scan().cancelScopeEditor();
    model.scan().openScopeEditor(true);
    model.scan().addScanDirectories({ZazovoruVoda::SpaceCleaningURL::fileURL((home / "Work").string(), true)});
    EXPECT_EQ(module.unsavedWorkMessage(), std::optional<QString>("扫描范围尚未保存，请先应用更改或取消编辑。"));

    // Choosing the page again leaves the editor unsaved and goes to the start; search and tab stay.
    model.results().setSearchText("log");
    model.results().selectTab(CleaningResultTab::protected_);
    // The draft with the Work folder was never applied, so the reset drops it and no custom
    // directory is left. With the draft gone the unsaved message must disappear too.
    module.resetToRoot(ZazovoruVoda::WorkbenchRoute::cleaning);
    EXPECT_EQ(model.screen(), CleaningScreen::start);
    EXPECT_TRUE(model.scan().customDirectories().empty());
    EXPECT_EQ(model.results().searchText(), "log");
    EXPECT_EQ(model.results().resultTab(), CleaningResultTab::protected_);
    EXPECT_EQ(module.unsavedWorkMessage(), std::nullopt);

    // The quit preparation never fails; with nothing running it answers at once, and resuming thaws the model.
    std::optional<std::optional<QString>> answer;
    // The outer optional tells whether the callback ran and the inner one carries its error. With
    // a single optional, "never called" and "called without an error" would look the same.
    module.prepareForQuit([&](std::optional<QString> error) { answer = error; });
    // This has to be an ASSERT, because the next line dereferences the answer. It is checked
    // without a settle() in between, which is what proves the immediate reply.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::nullopt);
    EXPECT_TRUE(model.frozenForQuit());
    module.resumeAfterCancelledQuit();
    EXPECT_FALSE(model.frozenForQuit());
    // A dialog is opened on purpose so that shutdown() has something to close.
    model.setDialog(CleaningDialog::issues());
    module.shutdown();
    EXPECT_FALSE(model.dialog());
}

// The shell's facts for the cleaning page carry the workbench window and the desktop's motion switch: the model's
// dialogs open over that window, and the page stops animating while the desktop asks for less motion.
TEST_F(CleaningModuleTest, TheWorkbenchWindowAndTheDesktopsMotionSwitchReachTheModel)
{
    SpaceCleaningModule module(data, home, services());
    SpaceCleaningModel &cleaning = module.model();
    settle();
    FakeDesktopAppearance desktop(true, false);
    QuorvelDarireriTests::WorkbenchAppModelFixture shell;
    shell.environment.desktopAppearance = &desktop;
    std::unique_ptr<WorkbenchAppModel> workbench = shell.makeModel(false);
    QWidget window;
    workbench->setHostWindow(&window);
    workbench->navigate(ZazovoruVoda::WorkbenchRoute::cleaning);
    workbench->setWindowVisible(true);

    // The descriptor turns the workbench state into a plain value. Nothing reaches the cleaning
    // model until that value is passed to updateVisibility().
    const WorkbenchModuleVisibility shown = SpaceCleaningModule::descriptor().visibility(*workbench);
    EXPECT_TRUE(shown.shown);
    EXPECT_EQ(shown.hostWindow, &window);
    EXPECT_FALSE(shown.systemReducesMotion);
    module.updateVisibility(shown);
    EXPECT_EQ(cleaning.hostWindow(), &window);
    EXPECT_TRUE(cleaning.shouldAnimate());

    // The earlier snapshot still says that motion is allowed, so the facts are taken afresh after
    // the switch flips and handed over again.
    desktop.setReducesMotion(true);
    const WorkbenchModuleVisibility reduced = SpaceCleaningModule::descriptor().visibility(*workbench);
    EXPECT_TRUE(reduced.systemReducesMotion);
    module.updateVisibility(reduced);
    EXPECT_FALSE(cleaning.shouldAnimate());
    settle();
}

// The first argument of publishCapacity ranks the readings. 1,000,008 arrives first with 400 bytes
// free, then 1,000,007 with 100; the lower number is dropped and 400 stands.
TEST_F(CleaningModuleTest, AnOlderDiskReadingNeverReplacesANewerOne)
{
    auto model = makeModel();
    ZazovoruVoda::DeviceStorageCapacity older{1000, 100, 100, std::nullopt, std::nullopt};
    ZazovoruVoda::DeviceStorageCapacity newer{1000, 400, 400, std::nullopt, std::nullopt};
    // Readings 7 and 8 come back in the wrong order.
    model->testing().publishCapacity(1'000'008, newer);
    model->testing().publishCapacity(1'000'007, older);
    EXPECT_EQ(model->diskImmediatelyFree(), std::optional<std::uint64_t>(400));
    // No reading at all clears every figure.
    model->testing().publishCapacity(1'000'009, std::nullopt);
    EXPECT_EQ(model->diskTotal(), std::nullopt);
    EXPECT_EQ(model->diskUpdatedAt(), std::nullopt);
}

TEST_F(CleaningModuleTest, TheHomeCardFollowsTheModel)
{
    disk.set(ZazovoruVoda::DeviceStorageCapacity{500'000'000'000, 120'000'000'000, 120'000'000'000, std::nullopt,
                                                 std::nullopt});
    auto model = makeModel();
    // The source reads through the model's glance source. It is declared after the model and is
    // therefore destroyed before it.
    SpaceCleaningHomeStorageSource source(model->glanceSource());
    int changes = 0;
    QObject::connect(&source, &HomeStorageCleaningSource::changed, [&] { ++changes; });

    HomeStorageCleaningSource::State state = source.state();
    EXPECT_EQ(state.diskTotal, std::optional<std::uint64_t>(500'000'000'000));
    // The reading leaves its optional values unset, so there is no reclaimable estimate, and the
    // available figure equals the 120 GB that are free at once.
    EXPECT_EQ(state.diskAvailable, state.diskImmediatelyFree);
    EXPECT_EQ(state.diskReclaimableEstimate, std::nullopt);
    EXPECT_FALSE(state.hasLastScan);
    EXPECT_EQ(state.screen, HomeStorageCleaningSource::Screen::start);

    source.refreshDiskCapacity();
    settle();
    // Only the arrival of a signal matters here. The number of signals per refresh is left open,
    // so the check is not for an exact count.
    EXPECT_GT(changes, 0);

    std::filesystem::create_directories(home / "Stuff");
    writeFile(home / "Stuff" / "big.iso", std::string(2'000, 'i'));
    model->scan().openScopeEditor(true);
    model->scan().addScanDirectories({ZazovoruVoda::SpaceCleaningURL::fileURL((home / "Stuff").string(), true)});
    // Applying is what makes the draft the scan's scope; a folder that is only added stays in the
    // editor.
    model->scan().applyScopeDraft();
    model->scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    // 0.001 MB is about a thousand bytes, so the 2,000-byte file is above the threshold without a
    // really large file on disk.
    model->scan().applySizePreset("0.001", CleaningFileSizeUnit::mb);
    model->scan().startScan();
    // Read before settle(), while the scan is still queued: this is the only moment at which the
    // busy state and the scanning screen can be seen.
    state = source.state();
    EXPECT_TRUE(state.isBusy);
    EXPECT_EQ(state.screen, HomeStorageCleaningSource::Screen::scanning);
    EXPECT_EQ(state.scanMode, HomeStorageCleaningSource::ScanMode::largeFiles);
    settle();
    state = source.state();
    EXPECT_FALSE(state.isBusy);
    EXPECT_TRUE(state.hasLastScan);
    EXPECT_EQ(state.screen, HomeStorageCleaningSource::Screen::results);

    // Without any reading the card has no figures.
    disk.set(std::nullopt);
    // Changing the fake disk is not enough. The model keeps its last reading until a refresh has
    // been asked for and settled.
    source.refreshDiskCapacity();
    settle();
    EXPECT_EQ(source.state().diskTotal, std::nullopt);
}

// The card's cleanable corner shows what the last complete cleanup scan found after the page moved on: another
// screen, a large-file scan. Its used figure leaves out the root reserve, as df does.
TEST_F(CleaningModuleTest, TheHomeCardKeepsTheLastCleanupFindingAndUsedSpaceAsDfCountsIt)
{
    // Total 110 GB, free 80 GB and 5.4 GB reserved give 110 - 80 - 5.4 = 24.6 GB used. The
    // percentage is taken of used plus free, 24.6 / 104.6 = 23.5 %, and shows as 24 %. Dividing by
    // the full 110 GB would give about 22.4 %.
    ZazovoruVoda::DeviceStorageCapacity reading{110'000'000'000, 80'000'000'000, 80'000'000'000, std::nullopt,
                                                std::nullopt};
    reading.reservedForSystem = 5'400'000'000;
    disk.set(reading);
    const std::filesystem::path cache = root / "cache";
    writeFile(cache / "google-chrome/Default/Cache/data_0", std::string(64 * 1024, 'c'));
    SpaceCleaningServices made = services();
    // The scan takes its cache and configuration folders from these variables, so it finds the
    // browser cache file written above and not one of the account running the test.
    made.environment = ZazovoruVoda::SpaceCleaningEnvironment{{"XDG_CACHE_HOME", cache.string()},
                                                              {"XDG_CONFIG_HOME", (home / ".config").string()}};
    SpaceCleaningModule module(data, home, std::move(made));
    SpaceCleaningModel &model = module.model();
    SpaceCleaningHomeStorageSource source(model.glanceSource());
    settle();
    HomeStorageFigures figures = HomeStorageFigures::make(std::nullopt, source.state());
    EXPECT_EQ(homeByteText(figures.usedBytes), "24.6 GB");
    EXPECT_EQ(figures.percentText, "24%");
    EXPECT_EQ(figures.cleanableText, "扫描后查看");

    model.scan().startScan();
    settle();
    ASSERT_EQ(model.screen(), CleaningScreen::results);
    // The expected text is derived from the model's own figure, because the space allocated for a
    // 64 KiB file depends on the file system and may differ from 65,536 bytes.
    const std::uint64_t found = model.results().recommendedAllocatedBytes();
    // A finding of zero would let the comparisons below pass without showing that a size was kept.
    ASSERT_GT(found, 0u);
    const std::string shown = homeByteText(found);
    EXPECT_EQ(HomeStorageFigures::make(std::nullopt, source.state()).cleanableText, shown);

    // Choosing the page again lets the rows go; the finding stays on the card.
    module.resetToRoot(ZazovoruVoda::WorkbenchRoute::cleaning);
    ASSERT_EQ(model.screen(), CleaningScreen::start);
    figures = HomeStorageFigures::make(std::nullopt, source.state());
    EXPECT_EQ(figures.cleanableText, shown);
    EXPECT_TRUE(figures.cleanableIsSize);

    // A large-file scan finds no cleanup suggestion and leaves the last cleanup finding shown.
    model.scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    model.scan().startScan();
    // While a scan runs, its progress text takes the place of the finding. The size must come back
    // after settle(), which shows that it was covered and not lost.
    EXPECT_EQ(HomeStorageFigures::make(std::nullopt, source.state()).cleanableText, "扫描中");
    settle();
    ASSERT_EQ(model.screen(), CleaningScreen::results);
    EXPECT_EQ(HomeStorageFigures::make(std::nullopt, source.state()).cleanableText, shown);
}

// The module keeps the history search in step with the model's batches and spells their dates in the zone the
// workbench gives: the local time of a run finds it in that zone only, and a new run joins the search.
TEST_F(CleaningModuleTest, TheHistorySearchFollowsTheBatchesAndTheWorkbenchZone)
{
    SpaceCleaningModule module(data, home, services());
    SpaceCleaningModel &model = module.model();
    settle();
    writeFile(home / "Stuff" / "big.iso", std::string(2'000, 'i'));
    model.scan().openScopeEditor(true);
    model.scan().addScanDirectories({ZazovoruVoda::SpaceCleaningURL::fileURL((home / "Stuff").string(), true)});
    model.scan().applyScopeDraft();
    model.scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    model.scan().applySizePreset("0.001", CleaningFileSizeUnit::mb);
    model.scan().startScan();
    settle();
    // The history gets a batch only from a cleanup, so the found row is selected and really
    // processed before the search is tried.
    model.results().toggleVisibleSelection();
    model.processing().requestCleanup();
    settle();
    ASSERT_EQ(model.history().batches().size(), 1u);

    CleaningHistorySearchModel &search = module.historySearch();
    // The search reports its own progress through isUpdating(), so the test polls that for at most
    // ten seconds instead of relying on settle().
    auto settled = [&] { return CheckWait::until([&] { return !search.isUpdating(); }, std::chrono::seconds(10)); };
    const QDateTime when = QDateTime::fromSecsSinceEpoch(qint64(model.history().batches().front().date.unixSeconds()));
    // Spells the instant of the run as the clock of the given zone shows it, to the minute. Noon
    // UTC is 20:00 in Shanghai but 04:00 or 05:00 in Los Angeles, so the two spellings never
    // agree.
    auto localTime = [&](const char *zone) {
        return when.toTimeZone(QTimeZone(zone)).toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
    };
    // The zone is what the module is told to use, queryZone the one whose local time is typed into
    // the search, and found the expected number of matches.
    struct ZoneCase
    {
        const char *zone;
        const char *queryZone;
        int found;
    };
    // The middle row carries the proof: after the change to Los Angeles the Shanghai spelling,
    // which matched a moment ago, must find nothing. Rows run in order on the same module, so each
    // one also tests a change of zone or query.
    const ZoneCase cases[] = {{"Asia/Shanghai", "Asia/Shanghai", 1},
                              {"America/Los_Angeles", "Asia/Shanghai", 0},
                              {"America/Los_Angeles", "America/Los_Angeles", 1}};
    for (const ZoneCase &row : cases) {
        SCOPED_TRACE(std::string(row.zone) + " searched as " + row.queryZone);
        module.setHistoryTimeZone(row.zone);
        EXPECT_EQ(module.historyTimeZone(), row.zone);
        search.setQuery(localTime(row.queryZone));
        ASSERT_TRUE(settled());
        EXPECT_EQ(search.matchedItemCount(), row.found);
        // The total counts what can be searched, not what matched, so it stays 1 even in the row
        // that finds nothing.
        EXPECT_EQ(search.totalItemCount(), 1);
    }

    // A second run is searched without being asked.
    search.setQuery("");
    writeFile(home / "Stuff" / "second.iso", std::string(2'000, 'j'));
    // Scope, mode and size limit are still those of the first run, so the new file is found
    // without setting them again.
    model.scan().startScan();
    settle();
    model.results().toggleVisibleSelection();
    model.processing().requestCleanup();
    settle();
    ASSERT_EQ(model.history().batches().size(), 2u);
    // Both conditions are needed: isUpdating() may still be false before the new batch is taken
    // up, and the total alone does not say that the update has finished.
    EXPECT_TRUE(CheckWait::until([&] { return !search.isUpdating() && search.totalItemCount() == 2; },
                                 std::chrono::seconds(10)));
}

TEST_F(CleaningModuleTest, PreviewAndRevealAskForRowsThatStillExist)
{
    auto model = makeModel();
    // Only a.txt is written. The row for gone.txt describes a file that does not exist, as after a
    // deletion behind the page's back.
    writeFile(home / "a.txt", "text");
    auto present = row("a.txt", 4, CleaningResultGroup::review, home.string());
    auto gone = row("gone.txt", 4, CleaningResultGroup::review, home.string());
    // The rows are installed directly, without a scan, since a scan would not list the missing
    // file.
    model->results().installResultIndex(
        std::make_shared<const CleaningResultsIndex>(std::vector<CleaningItemDisplay>{present, gone}, CleaningIDSet{}));
    model->results().previewItem(present.id);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(model->results().numberOfPreviewItems(), 1);
    model->results().previewItem(gone.id);
    EXPECT_EQ(model->message(), std::optional<std::string>("文件已不在原位置，请重新扫描。"));
    // The refused preview must leave the earlier one alone: no second request goes out and the
    // preview address is still that of a.txt.
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_EQ(model->results().previewURL(), std::optional<ZazovoruVoda::SpaceCleaningURL>(present.url));
}

} // namespace
} // namespace QuorvelDarireri::SpaceCleaningTesting
