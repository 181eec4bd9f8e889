#include "QuorvelDarireri/Startup/QuorvelApplicationRoot.h"

#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchStandIn.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/WorkbenchShell/AppUpdateControlling.h"

#include <gtest/gtest.h>

namespace QuorvelDarireri {
namespace {

using QuorvelDarireriTests::DarireriLaunchFixture;
using QuorvelDarireriTests::FakeWorkbenchWindowController;

/// A top-edge entry that writes down when it goes, so that the order of the siblings' end shows.
class RecordingTopEntry final : public TopEntryControlling
{
public:
    explicit RecordingTopEntry(std::vector<std::string> &ends) : m_ends(ends) {}
    ~RecordingTopEntry() override { m_ends.push_back("top entry"); }
    void start(bool) override {}
    void stop() override {}
    void dismissPresentation(bool) override {}
    void hideSummary(bool) override {}

private:
    std::vector<std::string> &m_ends;
};

class RecordingWorkbench final : public ModulelessWorkbench
{
public:
    explicit RecordingWorkbench(std::vector<std::string> &ends) : m_ends(ends) {}
    ~RecordingWorkbench() override { m_ends.push_back("workbench"); }
    void show(std::optional<ZazovoruVoda::WorkbenchRoute>, std::optional<ZazovoruVoda::WorkbenchSettingsTab>) override
    {
    }
    bool isQuitting() const override { return false; }
    void showWindow() override {}

private:
    std::vector<std::string> &m_ends;
};

TEST(QuorvelApplicationRootTest, TheLauncherGetsItsWorkbenchFromTheRootsPlace)
{
    DarireriLaunchFixture fixture;
    fixture.fakeWorkbench = false;
    int made = 0;
    LauncherSiblingSlots::Factories factories;
    factories.workbench = [&made](DarireriController &launcher) -> std::unique_ptr<WorkbenchWindowControlling> {
        ++made;
        return std::make_unique<FakeWorkbenchWindowController>(launcher);
    };
    QuorvelApplicationRoot root(fixture.environment(), std::move(factories));

    EXPECT_EQ(root.siblings().workbench(), nullptr) << "nothing is made before its first use";
    WorkbenchWindowControlling *workbench = root.launcher().ensureWorkbenchController();
    ASSERT_NE(workbench, nullptr);
    EXPECT_EQ(root.siblings().workbench(), workbench) << "the root keeps what the launcher asked for";
    EXPECT_EQ(root.launcher().workbenchController(), workbench);
    EXPECT_EQ(root.launcher().ensureWorkbenchController(), workbench);
    EXPECT_EQ(made, 1);
}

TEST(QuorvelApplicationRootTest, PlacesWithoutAFactoryHoldStandIns)
{
    DarireriLaunchFixture fixture;
    fixture.fakeWorkbench = false;
    QuorvelApplicationRoot root(fixture.environment(), {});
    DarireriController &launcher = root.launcher();

    EXPECT_NE(dynamic_cast<DarireriWorkbenchStandIn *>(launcher.ensureWorkbenchController()), nullptr);
    EXPECT_NE(dynamic_cast<NoTopEntry *>(&root.siblings().makeTopEntry(launcher)), nullptr);
    EXPECT_NE(dynamic_cast<NoAppUpdates *>(&launcher.updates()), nullptr);
}

TEST(QuorvelApplicationRootTest, TheSiblingsEndBeforeTheLauncherInTheOrderItReliesOn)
{
    std::vector<std::string> ends;
    {
        DarireriLaunchFixture fixture;
        fixture.fakeWorkbench = false;
        LauncherSiblingSlots::Factories factories;
        factories.workbench = [&ends](DarireriController &) -> std::unique_ptr<WorkbenchWindowControlling> {
            return std::make_unique<RecordingWorkbench>(ends);
        };
        factories.topEntry = [&ends](DarireriController &) -> std::unique_ptr<TopEntryControlling> {
            return std::make_unique<RecordingTopEntry>(ends);
        };
        QuorvelApplicationRoot root(fixture.environment(), std::move(factories));
        root.siblings().makeTopEntry(root.launcher());
        root.launcher().ensureWorkbenchController();
        QObject::connect(&root.launcher(), &QObject::destroyed, [&ends] { ends.push_back("launcher"); });
    }
    EXPECT_EQ(ends, (std::vector<std::string>{"workbench", "top entry", "launcher"}));
}

TEST(QuorvelApplicationRootTest, AReplacedWorkbenchIsLetGoBeforeTheNewOneIsInPlace)
{
    DarireriLaunchFixture fixture;
    std::vector<std::string> ends;
    auto launcher = fixture.make();
    launcher->siblings().replaceWorkbench(std::make_unique<RecordingWorkbench>(ends));
    WorkbenchWindowControlling *first = launcher->workbenchController();
    ASSERT_NE(first, nullptr);
    launcher->siblings().replaceWorkbench(nullptr);
    EXPECT_EQ(ends, std::vector<std::string>{"workbench"});
    EXPECT_EQ(launcher->workbenchController(), nullptr);
    EXPECT_NE(launcher->ensureWorkbenchController(), nullptr) << "asked again, the launcher gets a new one";
}

} // namespace
} // namespace QuorvelDarireri
