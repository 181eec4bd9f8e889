// The start page's viewport, scan-mode, location, theme and explicit-scan judgements of the cleaning page suite:
// their bounds on hand-made frames, and planted faults on the real page over a real model (a location card or the
// manage-locations control taken away, the start action disabled, a result kept, a candidate preselected), each of
// which turns exactly its own check FAIL.

#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeStartVerdicts.h"

#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeTestFrames.h"
#include "QuorvelDarireri/Fixtures/SpaceCleaningPageFixture.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPageTestFixture.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace QuorvelDarireri;
namespace Layout = SpaceCleaningNativeLayout;
namespace Probes = SpaceCleaningNativeProbes;
namespace Start = SpaceCleaningNativeStartVerdicts;
using ZazovoruVoda::DarireriTheme;

namespace SpaceCleaningNativeStartVerdictsTestCases {

namespace {

using SpaceCleaningNativeTestFrames::expectSwitchFails;
using SpaceCleaningNativeTestFrames::Frames;
using SpaceCleaningNativeTestFrames::lookup;

// Hand-made frames for the four identifiers that Start::overviewIdentifiers() asks for. The map is
// returned by value, so a case can move or erase one frame in its own copy and leave the
// cleanup-mode frames it is compared with as they were.
Frames overview()
{
    return {{"space-cleaning-disk-occupancy", {40, 120, 300, 24}},
            {"space-cleaning-disk-used", {40, 160, 140, 40}},
            {"space-cleaning-mode-cleanup", {380, 140, 260, 72}},
            {"space-cleaning-mode-largeFiles", {652, 140, 260, 72}}};
}

} // namespace

TEST(SpaceCleaningNativeStartVerdicts, TheContentWidthIsTheSharedPageWidthWithinThreePoints)
{
    // Below the cap the page is 50 points narrower than the window: 1120 gives 1070 and 900 gives
    // 850. At 1728 the same subtraction would give 1678, which is over the cap.
    EXPECT_EQ(Start::sharedPageWidth(1120), 1070);
    EXPECT_EQ(Start::sharedPageWidth(900), 850);
    // The page stops growing at 1360: the large window has no second, wider gutter of its own.
    EXPECT_EQ(Start::sharedPageWidth(1728), 1360);
    struct Case
    {
        const char *viewport;
        double windowWidth;
        Layout::Frame module;
        bool passes;
    };
    // The limit of three points is exclusive and holds both ways. 852.9 against 850 is 2.9 off and
    // passes, while 1073 and 1067 against 1070 are exactly 3 off and fail. The failing large row
    // has the width the window would give without the cap, 1728 - 50 = 1678. A module without a
    // frame fails instead of being skipped.
    const Case cases[] = {
        {"window", 1120, QRectF(25, 83, 1070, 600), true},
        {"compact", 900, QRectF(25, 83, 852.9, 480), true},
        {"large", 1728, QRectF(184, 83, 1360, 800), true},
        {"large", 1728, QRectF(25, 83, 1678, 800), false},
        {"window", 1120, QRectF(25, 83, 1073, 600), false},
        {"window", 1120, QRectF(25, 83, 1067, 600), false},
        {"window", 1120, std::nullopt, false},
    };
    for (const Case &row : cases) {
        const QString title = QString::fromLatin1(row.viewport) +
                              QStringLiteral(" cleaning uses the shared content width without a second gutter");
        const auto verdict = Start::sharedContentWidth(QString::fromLatin1(row.viewport), row.windowWidth, row.module);
        // A passing row must carry a frame, because the failure message dereferences row.module.
        // The row with std::nullopt therefore has to stay on the failing side.
        if (row.passes)
            EXPECT_EQ(verdict, Start::Verdict(true, title)) << row.module->width();
        else
            expectSwitchFails(verdict, title);
    }
}

TEST(SpaceCleaningNativeStartVerdicts, TheChromeBandLiesOnePointInsideTheTopWithoutASidebar)
{
    const QRectF hosting(200, 100, 1120, 758);
    // The band starts one point in from the left and top, (200 + 1, 100 + 1), and loses a point on
    // both sides in width, 1120 - 2 = 1118. Its height is 58 and not a share of the hosting height
    // of 758.
    EXPECT_EQ(Start::chromeBand(hosting), QRectF(201, 101, 1118, 58));
    struct Case
    {
        const char *name;
        bool sidebar;
        Layout::Frame chrome;
        bool passes;
    };
    // Half a point on every edge keeps the centre at (760, 130) and passes. Moving the chrome up
    // by one whole point, from 101 to 100, already fails. The 40-point chrome shares the band's
    // top edge, but its centre lies at 121 instead of 130. The sidebar row uses the perfect band,
    // so only the sidebar flag can fail it.
    const Case cases[] = {
        {"the band itself", false, QRectF(201, 101, 1118, 58), true},
        {"half a point out on every side", false, QRectF(200.5, 100.5, 1119, 59), true},
        {"flush with the top edge", false, QRectF(201, 100, 1118, 58), false},
        {"a shorter chrome off the band's centre", false, QRectF(201, 101, 1118, 40), false},
        {"a sidebar beside a placed chrome", true, QRectF(201, 101, 1118, 58), false},
        {"no chrome", false, std::nullopt, false},
    };
    const QString title =
        QStringLiteral("compact cleaning preserves the shared top navigation without adding a sidebar");
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const auto verdict = Start::sharedTopNavigation(QStringLiteral("compact"), row.sidebar, row.chrome, hosting);
        if (row.passes)
            EXPECT_EQ(verdict, Start::Verdict(true, title));
        else
            expectSwitchFails(verdict, title);
    }
}

TEST(SpaceCleaningNativeStartVerdicts, TheViewportSizeHasNoTolerance)
{
    const QString title = QStringLiteral("window cleaning keeps the native viewport size");
    // Both dimensions must match exactly: half a point of width is enough to fail, unlike the
    // content width, where 2.9 points still pass. The last case keeps the width and changes only
    // the height, so a check of the width alone would not get through.
    EXPECT_EQ(Start::nativeViewportSize(QStringLiteral("window"), QSizeF(1120, 758), QSize(1120, 758)),
              Start::Verdict(true, title));
    expectSwitchFails(Start::nativeViewportSize(QStringLiteral("window"), QSizeF(1119.5, 758), QSize(1120, 758)),
                      title);
    expectSwitchFails(Start::nativeViewportSize(QStringLiteral("window"), QSizeF(1120, 620), QSize(1120, 758)), title);
}

TEST(SpaceCleaningNativeStartVerdicts, AnOverviewControlMovingOnePointBetweenScanModesFailsItsViewport)
{
    Start::CleanupFrameTable table;
    // The table holds, for each viewport name, the frames measured in cleanup mode, in the order
    // of overviewIdentifiers(). The judgement later looks up the same identifiers in the current
    // page and compares them with this entry.
    table[QStringLiteral("window")] = Layout::framesOf(Start::overviewIdentifiers(), lookup(overview()));
    const QString title =
        QStringLiteral("window changing scan mode leaves the overview and mode controls at the same position and size");
    struct Case
    {
        const char *name;
        const char *identifier;
        std::optional<QRectF> now;
        bool passes;
    };
    // Position and size are judged number by number, not as a sum. The second row is off by 0.9 in
    // all four numbers, 3.6 together, and passes; a single number off by a whole point fails. The
    // failing rows spread over all four identifiers, so leaving one of them out of the comparison
    // would be noticed.
    const Case cases[] = {
        {"unchanged", "space-cleaning-mode-cleanup", QRectF(380, 140, 260, 72), true},
        {"less than a point", "space-cleaning-mode-cleanup", QRectF(380.9, 140.9, 260.9, 72.9), true},
        {"the used line 1 pt right", "space-cleaning-disk-used", QRectF(41, 160, 140, 40), false},
        {"the large-file card 1 pt lower", "space-cleaning-mode-largeFiles", QRectF(652, 141, 260, 72), false},
        {"the cleanup card 1 pt taller", "space-cleaning-mode-cleanup", QRectF(380, 140, 260, 73), false},
        {"the occupancy gone", "space-cleaning-disk-occupancy", std::nullopt, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Every case starts from a fresh copy and changes one identifier only, so a failure can be
        // traced to that frame. Erasing the entry makes lookup answer an empty frame, as for a
        // control that is not on the page.
        Frames now = overview();
        if (row.now)
            now[QString::fromLatin1(row.identifier)] = *row.now;
        else
            now.erase(QString::fromLatin1(row.identifier));
        const auto verdict = Start::scanModeKeepsOverview(QStringLiteral("window"), table, lookup(now));
        if (row.passes)
            EXPECT_EQ(verdict, Start::Verdict(true, title));
        else
            expectSwitchFails(verdict, title);
    }
    // A viewport never measured in cleanup mode has nothing to compare with.
    expectSwitchFails(
        Start::scanModeKeepsOverview(QStringLiteral("large"), table, lookup(overview())),
        QStringLiteral("large changing scan mode leaves the overview and mode controls at the same position "
                       "and size"));

    // The DETAIL line names all four identifiers and both lists, absent frames marked.
    Frames moved = overview();
    // The erased frame has to appear as nil in its own place, second in the largeFiles list. If it
    // were dropped, the later frames would slide under the wrong identifiers when the two lists
    // are read side by side.
    moved.erase(QStringLiteral("space-cleaning-disk-used"));
    EXPECT_EQ(Start::scanModeGeometryDetail(QStringLiteral("window"), table, lookup(moved)),
              QStringLiteral("window scan-mode geometry ids=[space-cleaning-disk-occupancy, space-cleaning-disk-used, "
                             "space-cleaning-mode-cleanup, space-cleaning-mode-largeFiles] cleanup=[(40, 120, 300, "
                             "24), (40, 160, 140, 40), (380, 140, 260, 72), (652, 140, 260, 72)] largeFiles=[(40, 120, "
                             "300, 24), nil, (380, 140, 260, 72), (652, 140, 260, 72)]"));
    // A viewport with no entry in the table prints an empty cleanup list, so a failure caused by a
    // measurement that never took place can be told from one caused by a control that moved.
    EXPECT_TRUE(Start::scanModeGeometryDetail(QStringLiteral("large"), table, lookup(moved))
                    .contains(QStringLiteral(" cleanup=[] largeFiles=")));
}

TEST(SpaceCleaningNativeStartVerdicts, TheWorkAreaIsComparedFromSevenHundredTwentyOnAndKeepsItsMemoryOverAGap)
{
    const QString title =
        QStringLiteral("the preparation work area grows with a taller viewport without compressing either card");
    // Only the height varies between steps, so the work area's position and width play no part in
    // these verdicts.
    const auto surface = [](double height) { return Layout::Frame(QRectF(25, 83, 1070, height)); };
    {
        // The memory is carried from call to call, and the verdict is optional. The 620 step is
        // below the threshold and is neither judged nor recorded. The 720 step has no predecessor,
        // so it only sets the baseline of 400. From then on each height is compared with the last
        // one: 500 after 400 passes, and 500 after 500 passes too, so an unchanged height counts
        // as grown.
        Start::WorkAreaMemory memory;
        EXPECT_FALSE(Start::workAreaGrows(memory, 620, surface(300)));
        EXPECT_FALSE(memory.measured);
        EXPECT_FALSE(Start::workAreaGrows(memory, 720, surface(400)));
        EXPECT_EQ(Start::workAreaGrows(memory, 820, surface(500)), Start::Verdict(true, title));
        EXPECT_EQ(Start::workAreaGrows(memory, 920, surface(500)), Start::Verdict(true, title));
    }
    {
        // Shrinking from 720 to 820 fails once; 920 is judged against the smaller 820 height.
        Start::WorkAreaMemory memory;
        Start::workAreaGrows(memory, 720, surface(400));
        const auto shrunk = Start::workAreaGrows(memory, 820, surface(380));
        // workAreaGrows answers an optional, and the next line dereferences it. The assertion
        // stops the test first if no verdict came back.
        ASSERT_TRUE(shrunk);
        expectSwitchFails(*shrunk, title);
        // 390 passes because it is compared with 380 from the failed step, although it is still
        // less than the 400 measured at 720. A failed step therefore moves the memory on just as a
        // passed one does.
        EXPECT_EQ(Start::workAreaGrows(memory, 920, surface(390)), Start::Verdict(true, title));
    }
    {
        // A step without the work area records nothing and leaves the memory as it was.
        Start::WorkAreaMemory memory;
        Start::workAreaGrows(memory, 720, surface(400));
        EXPECT_FALSE(Start::workAreaGrows(memory, 820, std::nullopt));
        EXPECT_EQ(memory.lastHeight, 400);
        // The comparison reaches back over the missing step to the 400 of the 720 step. 399 is one
        // point less and fails, so shrinkage gets no tolerance of a point here.
        const auto later = Start::workAreaGrows(memory, 920, surface(399));
        ASSERT_TRUE(later);
        EXPECT_FALSE(later->first);
    }
}

TEST(SpaceCleaningNativeStartVerdicts, ModelConditionsOfTheLocationThemeAndScanChecks)
{
    // Every element that is present gets this same rectangle, so the cases below turn on whether a
    // frame exists and not on where it lies.
    const QRectF shown(10, 10, 100, 58);
    const QString custom = QStringLiteral("large custom home displays its selected folder as a location card");
    // The passing call needs the custom scope, exactly one folder and both frames. Each failing
    // call after it changes one of these: a second folder, the global scope, or no frame for the
    // locations area.
    EXPECT_TRUE(
        Start::customHomeShowsLocation(QStringLiteral("large"), CleaningScopeChoice::custom, 1, shown, shown).first);
    expectSwitchFails(
        Start::customHomeShowsLocation(QStringLiteral("large"), CleaningScopeChoice::custom, 2, shown, shown), custom);
    expectSwitchFails(
        Start::customHomeShowsLocation(QStringLiteral("large"), CleaningScopeChoice::global, 1, shown, shown), custom);
    expectSwitchFails(
        Start::customHomeShowsLocation(QStringLiteral("large"), CleaningScopeChoice::custom, 1, std::nullopt, shown),
        custom);

    const QString multiple = QStringLiteral(
        "window multiple-location home retains every selected directory and displays its long-name card");
    // The number of folders in the model must equal the number that was created. 8 against 7 fails
    // even though both controls show, which catches a folder left over from an earlier scope.
    EXPECT_TRUE(Start::multipleLocationHome(QStringLiteral("window"), 7, 7, shown, shown).first);
    expectSwitchFails(Start::multipleLocationHome(QStringLiteral("window"), 8, 7, shown, shown), multiple);
    expectSwitchFails(Start::multipleLocationHome(QStringLiteral("window"), 7, 7, std::nullopt, shown), multiple);
    expectSwitchFails(Start::multipleLocationHome(QStringLiteral("window"), 7, 7, shown, std::nullopt), multiple);

    const QString global = QStringLiteral(
        "home layout scenarios restore the original global scan without scanning their extra directories");
    // The arguments are the scope choice, whether the custom folders are empty, whether the
    // results are empty, and whether the model is busy. The last one is the only flag that has to
    // be false. Each failing call flips a single argument.
    EXPECT_EQ(Start::globalScopeRestored(CleaningScopeChoice::global, true, true, false), Start::Verdict(true, global));
    expectSwitchFails(Start::globalScopeRestored(CleaningScopeChoice::custom, true, true, false), global);
    expectSwitchFails(Start::globalScopeRestored(CleaningScopeChoice::global, false, true, false), global);
    expectSwitchFails(Start::globalScopeRestored(CleaningScopeChoice::global, true, false, false), global);
    expectSwitchFails(Start::globalScopeRestored(CleaningScopeChoice::global, true, true, true), global);

    // A workbench that does not republish the configured theme fails although the start action shows.
    EXPECT_EQ(Start::themeInherited(DarireriTheme::warmSunset, DarireriTheme::warmSunset, shown),
              Start::Verdict(true, QStringLiteral("warmSunset cleaning inherits the shared theme and readable disk "
                                                  "header")));
    // The title is built from the first theme, the configured one, and the second is the theme the
    // page reports. A mismatch is thus filed under arWorld, the theme that should have been
    // inherited. The next case has matching themes and fails only for its missing frame.
    expectSwitchFails(Start::themeInherited(DarireriTheme::arWorld, DarireriTheme::qingbiMist, shown),
                      QStringLiteral("arWorld cleaning inherits the shared theme and readable disk header"));
    expectSwitchFails(Start::themeInherited(DarireriTheme::thunderCabin, DarireriTheme::thunderCabin, std::nullopt),
                      QStringLiteral("thunderCabin cleaning inherits the shared theme and readable disk header"));

    const QString scan = QStringLiteral("explicit scan begins without selecting any candidate");
    // Both conditions count. An empty selection on the start screen fails, since no scan has begun
    // there, and so does one selected item on the scanning screen.
    EXPECT_EQ(Start::explicitScanUnselected(CleaningScreen::scanning, 0), Start::Verdict(true, scan));
    expectSwitchFails(Start::explicitScanUnselected(CleaningScreen::start, 0), scan);
    expectSwitchFails(Start::explicitScanUnselected(CleaningScreen::scanning, 1), scan);

    const QString setup = QStringLiteral("compact large-file setup keeps scanning explicit and its primary action "
                                         "available");
    EXPECT_EQ(Start::largeFileSetupExplicit(QStringLiteral("compact"), true, true), Start::Verdict(true, setup));
    expectSwitchFails(Start::largeFileSetupExplicit(QStringLiteral("compact"), false, true), setup);
    // The enabled state is optional, and no answer about the start action fails just as a disabled
    // one does.
    expectSwitchFails(Start::largeFileSetupExplicit(QStringLiteral("compact"), std::nullopt, true), setup);
    expectSwitchFails(Start::largeFileSetupExplicit(QStringLiteral("compact"), true, false), setup);

    EXPECT_EQ(Start::locationIdentifier("/r/Home/Downloads"), QStringLiteral("space-cleaning-location-Downloads"));
    // A path with a trailing slash has an empty filename() in std::filesystem, so taking that part
    // directly would leave the identifier without a folder name. Both spellings must lead to the
    // same card.
    EXPECT_EQ(Start::locationIdentifier("/r/Home/Downloads/"), QStringLiteral("space-cleaning-location-Downloads"));
}

// The same judgements read from the real start page over a real model, as the suite reads them in its window.
class SpaceCleaningStartPagePlantedFaults : public SpaceCleaningTesting::SpaceCleaningPageTestFixture
{
protected:
    // One constant names the folder on disk and also yields the identifier that startPageVerdicts
    // looks up, so the two cannot drift apart.
    static constexpr const char *kLongName =
        "A Sample Folder With A Deliberately Long Name For Checking Directory Card Truncation";

    // Only the model is made here. Each test mounts the page itself, because the page size is part
    // of what is tested.
    void SetUp() override { makeModel(fakeServices()); }

    // Call this after a model change and before reading frames. Pending Qt events and the
    // projection queue are drained first, then the view is synchronized with the model, and the
    // last pass delivers the events this has posted, layout requests among them. Without that pass
    // a probe could read the old geometry. It also undoes some faults planted directly on widgets,
    // so those are judged without settling.
    void settle()
    {
        QApplication::processEvents();
        projection.runUntilIdle();
        QApplication::processEvents();
        view->synchronize();
        QApplication::processEvents();
    }

    static ZazovoruVoda::SpaceCleaningURL makeFolder(const std::filesystem::path &path)
    {
        // create_directories accepts a folder that already exists, so a test may name the same
        // folder twice, as the one that adds Downloads again does.
        std::filesystem::create_directories(path);
        return ZazovoruVoda::SpaceCleaningURL::fileURL(path.string(), true);
    }

    /// The custom scope replaced by `folders`, as the stretch replaces it: every draft folder removed first.
    void applyCustomScope(const std::vector<ZazovoruVoda::SpaceCleaningURL> &folders)
    {
        model->scan().openScopeEditor(true);
        // The drafts are copied before the loop because removeDraftDirectory changes the model's
        // own list. Iterating over that list directly could invalidate the iterator.
        const auto drafts = model->scan().draftDirectories();
        for (const auto &draft : drafts)
            model->scan().removeDraftDirectory(draft);
        model->scan().addScanDirectories(folders);
        model->scan().applyScopeDraft();
        settle();
    }

    std::vector<ZazovoruVoda::SpaceCleaningURL> sevenFolders()
    {
        // The number of names here must match the 7 that tests pass to startPageVerdicts as the
        // created count. The long name has to be among them, since the second verdict looks for
        // its card.
        std::vector<ZazovoruVoda::SpaceCleaningURL> folders;
        for (const char *name : {kLongName, "Build Output", "Design Assets", "Media Export", "Project Snapshots",
                                 "Reference Files", "Temporary Samples"})
            folders.push_back(makeFolder(root() / "HomeLayoutLocations" / name));
        return folders;
    }

    std::filesystem::path root() const { return folder.path(); }

    /// The stretch's own start-page judgements that the page and model answer, in the stretch's order.
    std::vector<Start::Verdict> startPageVerdicts(std::size_t created)
    {
        QWidget *page = host.get();
        const QString downloads = Start::locationIdentifier(root() / "home" / "Downloads");
        const QString longName = Start::locationIdentifier(root() / "HomeLayoutLocations" / kLongName);
        // Tests address these verdicts by index: 0 is the single folder, 1 the created folders, 2
        // the large-file setup. The first two cannot both pass when created is 7, because one
        // wants a single custom folder and the other wants seven. Tests therefore compare a run
        // before the fault with one after it instead of expecting every verdict to pass.
        return {
            Start::customHomeShowsLocation(
                QStringLiteral("window"), model->scan().scopeChoice(), model->scan().customDirectories().size(),
                Probes::accessibilityFrame(QStringLiteral("space-cleaning-home-locations"), page),
                Probes::accessibilityFrame(downloads, page)),
            Start::multipleLocationHome(
                QStringLiteral("window"), model->scan().customDirectories().size(), created,
                Probes::accessibilityFrame(QStringLiteral("space-cleaning-manage-locations"), page),
                Probes::accessibilityFrame(longName, page)),
            Start::largeFileSetupExplicit(QStringLiteral("window"),
                                          Probes::isElementEnabled(QStringLiteral("space-cleaning-start"), page),
                                          model->results().items().empty()),
        };
    }

    /// Exactly the verdict at `index` went from PASS to FAIL; every other one is as it was.
    static void expectOnlyFailed(const std::vector<Start::Verdict> &before, const std::vector<Start::Verdict> &after,
                                 std::size_t index)
    {
        // The loop indexes both lists with one counter, so their lengths must agree first. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(before.size(), after.size());
        for (std::size_t at = 0; at < before.size(); ++at) {
            EXPECT_EQ(after[at].second, before[at].second);
            if (at == index) {
                // The target must have passed before the fault. Otherwise a verdict that was
                // failing all along would look like a fault that was caught.
                EXPECT_TRUE(before[at].first) << before[at].second.toStdString();
                EXPECT_FALSE(after[at].first) << after[at].second.toStdString();
            } else {
                // The other verdicts are compared with their earlier state and not with true,
                // since some of them fail in both runs by design.
                EXPECT_EQ(after[at].first, before[at].first) << after[at].second.toStdString();
            }
        }
    }
};

TEST_F(SpaceCleaningStartPagePlantedFaults, ALocationCardWithoutItsIdentifierFailsOnlyTheSingleFolderCheck)
{
    mountPage(QSize(1070, 680), {}, pageEnvironment(false));
    applyCustomScope({makeFolder(root() / "home" / "Downloads")});
    const auto before = startPageVerdicts(7);
    EXPECT_TRUE(before[0].first);
    // The card's visible name may be cut; its identifier may not.
    QWidget *card = host->findChild<QWidget *>(QStringLiteral("space-cleaning-location-Downloads"));
    ASSERT_NE(card, nullptr);
    // The card stays on the page in its place and loses only its names. The lookup by the full
    // identifier then finds nothing, as it would if the identifier had been cut along with the
    // visible text.
    card->setObjectName(QStringLiteral("space-cleaning-location-Downl…"));
    card->setAccessibleName(QStringLiteral("Downl…"));
    expectOnlyFailed(before, startPageVerdicts(7), 0);
}

TEST_F(SpaceCleaningStartPagePlantedFaults, ASecondFolderFailsTheSingleFolderCheckThoughItsCardShows)
{
    mountPage(QSize(1070, 680), {}, pageEnvironment(false));
    applyCustomScope({makeFolder(root() / "home" / "Downloads")});
    const auto before = startPageVerdicts(7);
    // The drafts are not removed this time, so Music joins Downloads and the scope holds two
    // folders.
    model->scan().openScopeEditor(true);
    model->scan().addScanDirectories({makeFolder(root() / "home" / "Music")});
    model->scan().applyScopeDraft();
    settle();
    // This shows that the card still has its frame, so the failure that follows comes from the
    // folder count of 2 and not from a missing element.
    ASSERT_TRUE(Probes::accessibilityFrame(QStringLiteral("space-cleaning-location-Downloads"), host.get()));
    expectOnlyFailed(before, startPageVerdicts(7), 0);
}

TEST_F(SpaceCleaningStartPagePlantedFaults, SevenFoldersKeepTheLongNameCardAndFailWithoutTheManageControl)
{
    // The widths are the shared page widths for windows of 1120, 900 and 1728 points. The model
    // lives on through all three rounds, and the count stays at 7 only because applyCustomScope
    // removes the previous round's folders before adding them again.
    for (const QSize size : {QSize(1070, 680), QSize(850, 540), QSize(1360, 900)}) {
        SCOPED_TRACE(size.width());
        mountPage(size, {}, pageEnvironment(false));
        applyCustomScope(sevenFolders());
        // The card of the 84-character name keeps its full identifier however its visible text is cut.
        const auto before = startPageVerdicts(7);
        EXPECT_TRUE(before[1].first) << before[1].second.toStdString();
        EXPECT_EQ(model->scan().customDirectories().size(), 7u);
        // Deleting a QWidget also takes it out of its parent's children, so the identifier is
        // really gone. The next round mounts the page again and gets the control back.
        delete host->findChild<QWidget *>(QStringLiteral("space-cleaning-manage-locations"));
        expectOnlyFailed(before, startPageVerdicts(7), 1);
    }
}

TEST_F(SpaceCleaningStartPagePlantedFaults, ReplacingTheDraftDropsTheEarlierFolderFromTheSevenFolderScope)
{
    mountPage(QSize(1070, 680), {}, pageEnvironment(false));
    // The single folder comes first so that the replacement has something to drop. If Downloads
    // survived it, the count would be 8 and the next check would fail.
    applyCustomScope({makeFolder(root() / "home" / "Downloads")});
    applyCustomScope(sevenFolders());
    EXPECT_TRUE(startPageVerdicts(7)[1].first);
    // Adding without the removal keeps Downloads: eight folders where seven were created.
    model->scan().openScopeEditor(true);
    model->scan().addScanDirectories({makeFolder(root() / "home" / "Downloads")});
    model->scan().applyScopeDraft();
    settle();
    EXPECT_FALSE(startPageVerdicts(7)[1].first);
}

TEST_F(SpaceCleaningStartPagePlantedFaults, ADisabledStartOrAKeptResultFailsOnlyTheLargeFileSetupCheck)
{
    mountPage(QSize(1070, 680), {}, pageEnvironment(false));
    model->scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    settle();
    const auto before = startPageVerdicts(7);
    EXPECT_TRUE(before[2].first);
    // The button is disabled behind the model's back and judged at once. Settling here would call
    // synchronize, which enables it again.
    host->findChild<QWidget *>(QStringLiteral("space-cleaning-start"))->setEnabled(false);
    expectOnlyFailed(before, startPageVerdicts(7), 2);

    // Synchronizing restores the button from the model, and the assertion confirms that the
    // verdict passes again. The kept result is thus tested on its own, without the first fault
    // still in effect.
    view->synchronize();
    ASSERT_TRUE(startPageVerdicts(7)[2].first);
    CleaningItemDisplay item;
    item.id = ZazovoruVoda::Uuid::parse("0F3C2B1A-9D8E-4F7A-8B6C-5D4E3F2A1B0C").value();
    item.url = ZazovoruVoda::SpaceCleaningURL::fileURL((root() / "home" / "big.iso").string());
    // The item is put into the model without a scan, and the screen is then set to start. This
    // gives a start page that still holds a result, which the large-file setup must not accept.
    SpaceCleaningPageFixture::setResults(*model, {item}, {}, false, std::nullopt);
    SpaceCleaningPageFixture::setScreen(*model, CleaningScreen::start);
    settle();
    EXPECT_FALSE(startPageVerdicts(7)[2].first);
}

TEST_F(SpaceCleaningStartPagePlantedFaults, TheReturnToTheGlobalScopeAndTheExplicitStartOnTheRealModel)
{
    mountPage(QSize(1070, 680), {}, pageEnvironment(false));
    applyCustomScope(sevenFolders());
    // The stretch's way back: global, the editor opened without the custom flag, every draft folder removed.
    model->scan().selectScopeChoice(CleaningScopeChoice::global);
    model->scan().openScopeEditor(false);
    const auto drafts = model->scan().draftDirectories();
    for (const auto &draft : drafts)
        model->scan().removeDraftDirectory(draft);
    model->scan().applyScopeDraft();
    settle();
    // All four conditions are read from the model itself, so this covers the real way back and not
    // only the rule already tested with constants.
    EXPECT_TRUE(Start::globalScopeRestored(model->scan().scopeChoice(), model->scan().customDirectories().empty(),
                                           model->results().items().empty(), model->isBusy())
                    .first);
    EXPECT_EQ(model->screen(), CleaningScreen::start);

    // There is no settling after the start. The screen and the selection are read before the test
    // runs any queued work, at the moment the scan begins.
    model->scan().startScan();
    EXPECT_EQ(Start::explicitScanUnselected(model->screen(), model->results().selectedCount()),
              Start::Verdict(true, QStringLiteral("explicit scan begins without selecting any candidate")));
    // A running task: the way back would not count as restored.
    EXPECT_FALSE(Start::globalScopeRestored(model->scan().scopeChoice(), true, true, model->isBusy()).first);
    // The work queue is drained before the projection queue, so anything the cancelled scan still
    // hands on to the projection is also run before the fixture is torn down.
    model->scan().cancelScan();
    work.runUntilIdle();
    projection.runUntilIdle();
}

TEST_F(SpaceCleaningStartPagePlantedFaults, TheModuleIsTheSharedPageWidthAndAGutterOfItsOwnFailsOnlyThatCheck)
{
    // The page area of the 1120-point window: 2 points of frame, the page inside 24-point insets.
    mountPage(QSize(1118, 698), {}, pageEnvironment(false));
    settle();
    // The lambda looks the identifier up anew on every call, so after the name has moved to
    // another widget it measures that widget.
    const auto widthVerdict = [this] {
        return Start::sharedContentWidth(QStringLiteral("window"), 1120,
                                         Probes::accessibilityFrame(QStringLiteral("space-cleaning"), host.get()));
    };
    EXPECT_TRUE(widthVerdict().first);
    // The 1118-point page area less two insets of 24 points leaves 1070, exactly the shared width
    // for a 1120-point window.
    EXPECT_EQ(Probes::accessibilityFrame(QStringLiteral("space-cleaning"), host.get())->width(), 1070);
    const auto before = startPageVerdicts(7);
    // The identifier on the whole page area again, insets and all: a second gutter inside the shared one.
    host->findChild<QWidget *>(QStringLiteral("space-cleaning"))->setObjectName(QStringLiteral("moved"));
    host->findChild<QWidget *>(QStringLiteral("moved"))->setAccessibleName(QString());
    // The identifier now names the whole page area. Its 1118 points are 48 more than the expected
    // 1070, far beyond the three-point limit.
    view->setObjectName(QStringLiteral("space-cleaning"));
    EXPECT_FALSE(widthVerdict().first);
    const auto after = startPageVerdicts(7);
    // Whole verdicts are compared here, title and result together, because none of the other
    // checks may react to a width fault.
    for (std::size_t at = 0; at < before.size(); ++at)
        EXPECT_EQ(after[at], before[at]);
}

TEST_F(SpaceCleaningStartPagePlantedFaults, TheCompactOverviewStaysWhereItWasWhenTheScanModeChanges)
{
    // The page area of the compact 900 × 620 window, where the large-file options make the configuration card taller
    // than the room the page gives both cards.
    mountPage(QSize(898, 560), {}, pageEnvironment(false));
    settle();
    Start::CleanupFrameTable table;
    // The frames must be recorded before the scan mode changes, since they are the reference for
    // the later comparison. The loop that follows makes sure all of them were really measured.
    table[QStringLiteral("compact")] = Layout::framesOf(Start::overviewIdentifiers(), Probes::frameLookup(host.get()));
    for (const Layout::Frame &frame : table[QStringLiteral("compact")])
        EXPECT_TRUE(frame);
    model->scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    settle();
    // The options must be on the page before the comparison means anything. Had the mode change
    // not reached the view, the overview would have stayed in place for a trivial reason.
    ASSERT_TRUE(Probes::accessibilityFrame(QStringLiteral("space-cleaning-large-file-options"), host.get()));
    const auto verdict =
        Start::scanModeKeepsOverview(QStringLiteral("compact"), table, Probes::frameLookup(host.get()));
    // The detail text is built only when the expectation fails, because GoogleTest evaluates
    // streamed values only then.
    EXPECT_TRUE(verdict.first) << Start::scanModeGeometryDetail(QStringLiteral("compact"), table,
                                                                Probes::frameLookup(host.get()))
                                      .toStdString();
}

} // namespace SpaceCleaningNativeStartVerdictsTestCases
