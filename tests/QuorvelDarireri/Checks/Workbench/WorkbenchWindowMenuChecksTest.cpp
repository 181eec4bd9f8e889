/*
 * Tests the helpers behind the window-menu checks on plain data, then the whole check suite on an
 * X server. The helper cases show no window: stacking lists, atoms and desktop numbers go in as
 * literals and the results are compared with table rows. The suite itself runs in a child: the
 * parent case restarts the test program with an environment variable that names one case of
 * WorkbenchWindowMenuChecksOnX11, and such a case skips itself unless the variable holds its name.
 * The child's results come back as an exit code and printed PASS and FAIL lines, which the parent
 * searches.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchWindowMenuChecks.h"

#include "QuorvelDarireri/Checks/Workbench/WindowMenuFixture.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowStacking.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <cstdlib>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchWindowMenuChecksTestCases {

// ----- the window-order probe -----

struct OrderCase
{
    const char *name;
    // Entries are window number, process and layer. Position is what decides "above": index 0 is
    // the frontmost window.
    std::vector<StackedWindow> frontToBack;
    ActiveWindow peer;
    // When set, just this window counts as the peer, even if the same process has others; when
    // empty, the first layer 0 window of the peer's process is taken.
    std::optional<std::uint32_t> peerWindowNumber;
    bool peerAbove;
    std::optional<std::uint32_t> foundPeer;
    // Null leaves the summary text of the row unchecked.
    const char *summary;
};

// The peer is above when its index is smaller than the workbench's. In the first row window 20 has
// index 0 and window 7 has index 1, so the answer is true. With the workbench missing from the
// list there is nothing to compare, so the answer is false although the peer is still found.
TEST(WorkbenchWindowMenuChecksTest, TheWindowOrderProbeFindsThePeerInFrontOnTheNormalLayerOnly)
{
    constexpr std::int32_t own = 100;
    // The workbench is recognised by number and process together: the last row has a window 7 that
    // belongs to process 300, and the peer in front of it does not count as above.
    constexpr std::uint32_t workbench = 7;
    const OrderCase cases[] = {
        {"peer in front",
         {{20, 200, 0}, {workbench, own, 0}},
         {20, 200},
         std::nullopt,
         true,
         20,
         "workbenchID=7,index=Optional(1),layer=Optional(0);peerPID=200,ID=Optional(20),index=Optional(0),"
         "layer=Optional(0)"},
        {"peer behind", {{workbench, own, 0}, {20, 200, 0}}, {20, 200}, std::nullopt, false, 20, nullptr},
        {"workbench hidden or minimised",
         {{20, 200, 0}},
         {20, 200},
         std::nullopt,
         false,
         20,
         "workbenchID=7,index=nil,layer=nil;peerPID=200,ID=Optional(20),index=Optional(0),layer=Optional(0)"},
        {"a kept-above peer window is never the peer",
         {{21, 200, 3}, {workbench, own, 0}, {20, 200, 0}},
         {20, 200},
         std::nullopt,
         false,
         20,
         nullptr},
        {"the first normal window of the peer process",
         {{22, 200, 0}, {workbench, own, 0}, {20, 200, 0}},
         {20, 200},
         std::nullopt,
         true,
         22,
         nullptr},
        {"a given peer window that is gone finds no peer",
         {{22, 200, 0}, {workbench, own, 0}},
         {20, 200},
         20,
         false,
         std::nullopt,
         nullptr},
        {"a peer without a process is its window",
         {{30, std::nullopt, 0}, {workbench, own, 0}},
         {30, std::nullopt},
         std::nullopt,
         true,
         30,
         nullptr},
        {"a window of the same number from another process is not the workbench",
         {{20, 200, 0}, {workbench, 300, 0}},
         {20, 200},
         std::nullopt,
         false,
         20,
         nullptr},
    };
    for (const OrderCase &row : cases) {
        SCOPED_TRACE(row.name);
        const WindowOrderSnapshot snapshot =
            windowOrderIn(row.frontToBack, workbench, own, row.peer, row.peerWindowNumber);
        EXPECT_EQ(snapshot.peerAboveWorkbench, row.peerAbove);
        EXPECT_EQ(snapshot.peerWindowNumber, row.foundPeer);
        if (row.summary != nullptr) {
            EXPECT_EQ(snapshot.summary.toStdString(), row.summary);
        }
    }
}

// Layers follow from the atoms: above gives 3, below gives -1, a dock gives 20, and a window with
// none of these gives 0. Hidden is reported beside the layer and does not change it.
TEST(WorkbenchWindowMenuChecksTest, StateAndTypeAtomsGiveTheLayerAndHideMinimisedWindows)
{
    // An X server hands out atom numbers at run time, so the mapping has to compare with this
    // table and not with constants. Small distinct numbers are enough here; 9 in the "kept above"
    // row matches none of them and is passed over.
    XcbWindowStacking::Atoms atoms;
    atoms.stateAbove = 1;
    atoms.stateBelow = 2;
    atoms.stateHidden = 3;
    atoms.typeDock = 4;
    struct Case
    {
        const char *name;
        std::vector<std::uint32_t> states;
        std::vector<std::uint32_t> types;
        int layer;
        bool hidden;
    } cases[] = {
        {"ordinary", {}, {}, 0, false},  {"kept above", {9, 1}, {}, 3, false}, {"kept below", {2}, {}, -1, false},
        {"minimised", {3}, {}, 0, true}, {"a dock", {}, {4}, 20, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const auto placement = XcbWindowStacking::placementOf(row.states, row.types, atoms);
        EXPECT_EQ(placement.layer, row.layer);
        EXPECT_EQ(placement.hidden, row.hidden);
    }
}

// Both lists hold a property's values and may be empty. An empty list on either side counts as
// shown, so a window is left out only when both desktops are known, differ, and the window is not
// on every desktop.
TEST(WorkbenchWindowMenuChecksTest, AWindowShowsOnTheCurrentDesktopOrOnEveryOne)
{
    struct Case
    {
        const char *name;
        std::vector<std::uint32_t> window;
        std::vector<std::uint32_t> current;
        bool shown;
    } cases[] = {
        {"on the desktop shown", {1}, {1}, true},
        {"on another desktop", {0}, {1}, false},
        {"sticky: on every desktop", {0xFFFFFFFF}, {1}, true},
        {"the window says nothing", {}, {1}, true},
        {"the window manager keeps no desktops", {2}, {}, true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(XcbWindowStacking::isOnCurrentDesktop(row.window, row.current), row.shown);
    }
}

// The text after the tab is the shortcut hint and takes no part in the match. What is left must be
// equal, not just a beginning: "设置" must not trigger "设置更多".
TEST(WorkbenchWindowMenuChecksTest, TheInvokerMatchesATitleCutAtItsFirstTabOnly)
{
    QMenu menu;
    QAction *tabbed = menu.addAction(QStringLiteral("打开工作台\tAlt+F"));
    QAction *longer = menu.addAction(QStringLiteral("设置更多"));
    QSignalSpy tabbedSpy(tabbed, &QAction::triggered);
    QSignalSpy longerSpy(longer, &QAction::triggered);
    EXPECT_TRUE(invokeMenuItem(QStringLiteral("打开工作台"), menu));
    EXPECT_EQ(tabbedSpy.count(), 1);
    EXPECT_FALSE(invokeMenuItem(QStringLiteral("设置"), menu));
    EXPECT_EQ(longerSpy.count(), 0);
}

// ----- the whole suite on the X server -----

/// Runs one named case of `WorkbenchWindowMenuChecksOnX11` in a child of this test program on the xcb platform (the
/// suite needs real windows, a window manager and a second client); its standard output comes back.
struct ChildRun
{
    // Starts at -1, so a value that was not filled in cannot pass for a successful run.
    int exitCode = -1;
    std::string output;
};

// The case name is used twice, in the variable that isChild reads and in the gtest filter. Both
// must name the same case, or the child would select a case that then skips itself.
ChildRun runOnX11(const QString &caseName)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QUORVEL_WINDOW_MENU_CHILD"), caseName);
    // The waits stretched as for the switch's own run in CI: another program's window (xmessage) has to appear
    // within them on a machine busy with other test shards.
    environment.insert(QStringLiteral("QUORVEL_CHECK_TIME_SCALE"), QStringLiteral("4"));
    // The child runs its one case whatever shard of the run the parent belongs to, and writes no report of its own.
    for (const char *name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
        environment.remove(QString::fromLatin1(name));
    child.setProcessEnvironment(environment);
    // On Linux this path leads to the running executable, so the child is the same test binary
    // wherever it was built or started from.
    child.start(QStringLiteral("/proc/self/exe"),
                {QStringLiteral("--gtest_filter=WorkbenchWindowMenuChecksOnX11.") + caseName});
    // The limit is in milliseconds: ten minutes for the one case.
    if (!child.waitForFinished(600000))
        child.kill();
    return {child.exitCode(), child.readAllStandardOutput().toStdString()};
}

// Callers compare two listings, one from before the run and one from after, so folders that other
// runs left in the temporary directory do not matter. The entries come sorted by name, which makes
// the lists comparable.
QStringList windowMenuFolders()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("quorvel-window-menu-*")});
}

bool isChild(const char *caseName)
{
    // The variable is unset in an ordinary run, and building a std::string from a null pointer is
    // undefined, so the null test has to come first.
    const char *child = std::getenv("QUORVEL_WINDOW_MENU_CHILD");
    return child != nullptr && std::string(child) == caseName;
}

TEST(WorkbenchWindowMenuChecksOnX11, Complete)
{
    if (!isChild("Complete"))
        GTEST_SKIP() << "runs in a child on the xcb platform";
    const QStringList folders = windowMenuFolders();
    const CheckCounts counts = WorkbenchWindowMenuChecks::run();
    EXPECT_EQ(counts.checks, 16);
    EXPECT_EQ(counts.failures, 0);
    EXPECT_EQ(windowMenuFolders(), folders) << "the fixture folder is removed";
}

TEST(WorkbenchWindowMenuChecksOnX11, PlantedFaults)
{
    if (!isChild("PlantedFaults"))
        GTEST_SKIP() << "runs in a child on the xcb platform";
    // A hot-key hint written into the title fails the shortcut-column checks even with the key equivalent set; the
    // invoker still finds the item. The workbench's device model sampling fails the last check, which tests that
    // model. Nothing else fails.
    const CheckCounts counts = WorkbenchWindowMenuChecks::run([](WindowMenuStack &stack) {
        QAction *first = stack.statusMenu().actions().value(0);
        first->setText(first->text() + QStringLiteral("\tAlt+F"));
        stack.modules().deviceModel().startSampling();
    });
    EXPECT_EQ(counts.checks, 16);
    // Three failures come from the shortcut column and one from the device model; the parent case
    // looks for these four titles.
    EXPECT_EQ(counts.failures, 4);
}

TEST(WorkbenchWindowMenuChecksTest, OnTheXServerTheSuitePassesAndPlantedFaultsFailTheirChecks)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs the X server of scripts/with-desktop-session.sh";
    // The filter given to a child already leaves this case out. The guard also covers a run where
    // the variable is set without that filter, which would otherwise start children of its own.
    if (std::getenv("QUORVEL_WINDOW_MENU_CHILD") != nullptr)
        GTEST_SKIP() << "the child runs only its own case";

    const ChildRun complete = runOnX11(QStringLiteral("Complete"));
    EXPECT_EQ(complete.exitCode, 0) << complete.output;
    // The exit code alone proves little, since gtest also returns 0 when the selected case was
    // skipped. The printed line shows that the suite really ran.
    EXPECT_NE(complete.output.find("PASS window/menu: window verification leaves real calendar access, reminders and "
                                   "hardware sampling untouched\n"),
              std::string::npos)
        << complete.output;

    const ChildRun planted = runOnX11(QStringLiteral("PlantedFaults"));
    // Zero here too: the child's own expectations ask for exactly four failed checks, so a run
    // with those failures is a passing gtest case.
    EXPECT_EQ(planted.exitCode, 0) << planted.output;
    // The prefix and the line end are part of the search, so a title counts only as a complete
    // FAIL line and not as a piece of a longer one.
    for (const char *title : {"compact menu uses AppKit's native shortcut column instead of tabbed titles",
                              "repeated menu updates keep one native shortcut per action",
                              "disabled and changed shortcuts update the native shortcut column",
                              "window verification leaves real calendar access, reminders and hardware sampling "
                              "untouched"})
        EXPECT_NE(planted.output.find(std::string("FAIL window/menu: ") + title + "\n"), std::string::npos)
            << planted.output;
    // A check that the planted changes do not touch must still pass, which shows that the failures
    // stay with their own checks.
    EXPECT_NE(planted.output.find("PASS window/menu: the native menu has exactly five actions and two separators"),
              std::string::npos);
    EXPECT_EQ(CheckDispatch::countRule(CheckCounts{16, 4}), 1);
}

} // namespace WorkbenchWindowMenuChecksTestCases
} // namespace QuorvelDarireri
