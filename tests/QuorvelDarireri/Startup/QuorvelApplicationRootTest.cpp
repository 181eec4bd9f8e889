/*
 * Checks how the composition root makes the launcher's siblings (workbench, Mini window, top-edge
 * entry, updates), what they share and in which order they end. RootFixture packs the launch
 * fixture's environment, a counting modules factory and optional sibling factories into the Parts
 * a root is built from. Each factory receives a context through which it reaches the launcher and
 * the shared modules. The recording siblings append a name to a common vector in their
 * destructors, so the vector reads as the order of destruction. That vector and the RootFixture
 * must outlive the root and are therefore declared before it.
 */
#include "QuorvelDarireri/Startup/QuorvelApplicationRoot.h"

#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchStandIn.h"
#include "QuorvelDarireri/Launcher/MiniWindowControlling.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include <gtest/gtest.h>

namespace QuorvelDarireri {
namespace {

using QuorvelDarireriTests::DarireriLaunchFixture;
using QuorvelDarireriTests::FakeWorkbenchWindowController;

/// A top-edge entry that writes down when it goes, so that the order of the siblings' end shows.
class RecordingTopEntry final : public TopEntryControlling
{
public:
    // The enabled flag is fixed here, since start and stop do nothing. A change in what the root
    // reports about the entry can then only come from the entry being made.
    explicit RecordingTopEntry(std::vector<std::string> &ends, bool enabled = false) : m_ends(ends), m_enabled(enabled)
    {
    }
    ~RecordingTopEntry() override { m_ends.push_back("top entry"); }
    void start(bool) override {}
    void stop() override {}
    void dismissPresentation(bool) override {}
    void hideSummary(bool) override {}
    bool isEnabled() const override { return m_enabled; }

private:
    std::vector<std::string> &m_ends;
    bool m_enabled;
};

// A workbench that writes down when it goes. Its model and device are filled in by the factory
// that makes it, not by the constructor, and stay empty where a factory sets neither.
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

    /// What the root handed the workbench's model.
    WorkbenchAppModelEnvironment model;
    // Shared ownership: while this is set, the module stays alive even if the root has let go of
    // it.
    std::shared_ptr<DeviceStatusModule> device;

private:
    std::vector<std::string> &m_ends;
};

/// A Mini window that keeps the device module it was handed and writes down when it goes.
class RecordingMini final : public MiniWindowControlling
{
public:
    // Inside the parentheses of the initializer, device is the parameter, which hides the member
    // of the same name; the member takes over its reference.
    RecordingMini(std::vector<std::string> &ends, std::shared_ptr<DeviceStatusModule> device)
        : device(std::move(device)), m_ends(ends)
    {
    }
    ~RecordingMini() override { m_ends.push_back("mini"); }
    void show() override { shown = true; }
    void hide(bool) override { shown = false; }
    bool isShown() const override { return shown; }

    std::shared_ptr<DeviceStatusModule> device;
    bool shown = false;

private:
    std::vector<std::string> &m_ends;
};

/// A root over the launch fixture's fakes; the modules it makes hold a device module over no platform service.
struct RootFixture
{
    // Set at construction, so it already holds when parts() asks the fixture for its environment.
    RootFixture() { fixture.fakeWorkbench = false; }

    QuorvelApplicationRoot::Parts parts(QuorvelApplicationRoot::SiblingFactories siblings = {})
    {
        QuorvelApplicationRoot::Parts made;
        made.launcher = fixture.environment();
        // The fixture's places are for launchers made without a root; the root brings its own.
        made.launcher.siblings = nullptr;
        made.dataDirectory = fixture.dataDirectory();
        // Runs when the root first needs its modules, not when parts() returns. It captures this
        // fixture to record the call, so the fixture must stay where it is for as long as the root
        // may call it.
        made.modules = [this](const std::filesystem::path &workbenchFolder) {
            ++modulesMade;
            madeIn = workbenchFolder;
            WorkbenchModules modules;
            // Only the device module is set; the tests here read no other module from the set.
            modules.device =
                std::make_shared<DeviceStatusModule>(workbenchFolder / "Device", DeviceStatusModule::Platform{});
            return modules;
        };
        made.siblings = std::move(siblings);
        return made;
    }

    DarireriLaunchFixture fixture;
    // Counts calls of the modules factory. 0 means that nobody asked for modules, 1 that all who
    // asked share one set.
    int modulesMade = 0;
    // The folder passed to the latest modules call, empty until there is one.
    std::filesystem::path madeIn;
};

// Follows one workbench from its first request: workbench() only looks and answers null
// beforehand, while ensureWorkbenchController() makes it on the first call and returns the same
// one afterwards.
TEST(QuorvelApplicationRootTest, TheLauncherGetsItsWorkbenchFromTheRootsPlace)
{
    RootFixture root;
    int made = 0;
    QuorvelApplicationRoot::SiblingFactories factories;
    // This factory reads the launcher but never context.modules(), which is why the modules count
    // is still 0 at the end.
    factories.workbench = [&made](const QuorvelSiblingContext &context) -> std::unique_ptr<WorkbenchWindowControlling> {
        ++made;
        return std::make_unique<FakeWorkbenchWindowController>(context.launcher());
    };
    QuorvelApplicationRoot program(root.parts(std::move(factories)));

    EXPECT_EQ(program.siblings().workbench(), nullptr) << "nothing is made before its first use";
    WorkbenchWindowControlling *workbench = program.launcher().ensureWorkbenchController();
    ASSERT_NE(workbench, nullptr);
    EXPECT_EQ(program.siblings().workbench(), workbench) << "the root keeps what the launcher asked for";
    EXPECT_EQ(program.launcher().workbenchController(), workbench);
    EXPECT_EQ(program.launcher().ensureWorkbenchController(), workbench);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(root.modulesMade, 0) << "a workbench that shows no module makes none";
}

TEST(QuorvelApplicationRootTest, PlacesWithoutAFactoryHoldStandInsReachedWithoutTheLauncher)
{
    RootFixture root;
    QuorvelApplicationRoot program(root.parts());
    LauncherSiblings &siblings = program.siblings();

    EXPECT_NE(dynamic_cast<NoTopEntry *>(&siblings.makeTopEntry()), nullptr);
    EXPECT_NE(dynamic_cast<NoAppUpdates *>(&siblings.updates()), nullptr);
    MiniWindowControlling &mini = siblings.mini();
    EXPECT_NE(dynamic_cast<NoMiniWindow *>(&mini), nullptr);
    mini.show();
    EXPECT_FALSE(mini.isShown()) << "the Mini stand-in shows nothing";
    EXPECT_EQ(&siblings.mini(), &mini) << "made once";
    EXPECT_EQ(&program.launcher().updates(), &siblings.updates()) << "the launcher reads the same places";
    EXPECT_NE(dynamic_cast<DarireriWorkbenchStandIn *>(program.launcher().ensureWorkbenchController()), nullptr);
}

TEST(QuorvelApplicationRootTest, TwoSiblingsShareTheOneSetOfModulesAndReachTheirPeersThroughTheRoot)
{
    RootFixture root;
    std::vector<std::string> ends;
    // Borrowed from the factory below; the root owns the workbench. It is null until the launcher
    // first asks for one.
    RecordingWorkbench *workbench = nullptr;
    QuorvelApplicationRoot::SiblingFactories factories;
    factories.workbench = [&](const QuorvelSiblingContext &context) -> std::unique_ptr<WorkbenchWindowControlling> {
        // Held under its own type until the return, because the device and model fields are not
        // reachable through the controller interface.
        auto made = std::make_unique<RecordingWorkbench>(ends);
        made->device = context.modules().device;
        // Fills the model's updates, topEntryEnabled and notificationDetails, the three fields
        // checked further down.
        handRootSiblings(made->model, context);
        workbench = made.get();
        return made;
    };
    factories.mini = [&](const QuorvelSiblingContext &context) -> std::unique_ptr<MiniWindowControlling> {
        return std::make_unique<RecordingMini>(ends, context.modules().device);
    };
    // Made enabled, so the model's answer turns from false to true once the entry exists.
    factories.topEntry = [&](const QuorvelSiblingContext &) -> std::unique_ptr<TopEntryControlling> {
        return std::make_unique<RecordingTopEntry>(ends, true);
    };
    QuorvelApplicationRoot program(root.parts(std::move(factories)));

    // The Mini comes first and its factory asks for the modules, which makes the set. The
    // workbench that follows must be handed that same set, so the count stays at 1.
    auto &mini = dynamic_cast<RecordingMini &>(program.siblings().mini());
    program.launcher().ensureWorkbenchController();
    ASSERT_NE(workbench, nullptr);
    ASSERT_NE(mini.device, nullptr);
    EXPECT_EQ(workbench->device, mini.device) << "the workbench and the Mini show the same device module";
    EXPECT_EQ(&workbench->device->model(), &mini.device->model());
    EXPECT_EQ(root.modulesMade, 1);
    // The modules folder lies beside the launcher's store file: a store at D/file gives
    // D/Workbench.
    EXPECT_EQ(root.madeIn, program.launcher().store().url().parent_path() / "Workbench");

    // The workbench asks the root, not the launcher, for the updates and the top-edge entry.
    ASSERT_TRUE(workbench->model.updates);
    EXPECT_EQ(workbench->model.updates(), &program.siblings().updates());
    ASSERT_TRUE(workbench->model.topEntryEnabled);
    EXPECT_FALSE(workbench->model.topEntryEnabled()) << "no top-edge entry is made before the start-up";
    // The model asks the root at each call instead of keeping a value, so the entry made here
    // shows in a workbench that was built earlier.
    program.siblings().makeTopEntry();
    EXPECT_TRUE(workbench->model.topEntryEnabled());
    EXPECT_EQ(workbench->model.notificationDetails, &program.notificationDetails());
    program.launcher().startupActions().applicationDidFinishLaunching();
    EXPECT_EQ(root.modulesMade, 1) << "the start-up asks for the workbench the root already made";
    EXPECT_EQ(program.launcher().startupActions().notificationDetails(), &program.notificationDetails())
        << "the launcher routes clicked notifications into the requests the workbench's pages take";
}

// The inner block exists to end the root while the vector and the weak pointer are still there to
// be read. Within it the root is declared last and so goes before its fixture.
TEST(QuorvelApplicationRootTest, TheSiblingsEndBeforeTheLauncherAndTheModulesAfterThem)
{
    std::vector<std::string> ends;
    // Weak, so that watching the module does not keep it alive.
    std::weak_ptr<DeviceStatusModule> device;
    {
        RootFixture root;
        QuorvelApplicationRoot::SiblingFactories factories;
        factories.workbench = [&ends](const QuorvelSiblingContext &) -> std::unique_ptr<WorkbenchWindowControlling> {
            return std::make_unique<RecordingWorkbench>(ends);
        };
        factories.topEntry = [&ends](const QuorvelSiblingContext &) -> std::unique_ptr<TopEntryControlling> {
            return std::make_unique<RecordingTopEntry>(ends);
        };
        factories.mini = [&ends](const QuorvelSiblingContext &context) -> std::unique_ptr<MiniWindowControlling> {
            return std::make_unique<RecordingMini>(ends, context.modules().device);
        };
        QuorvelApplicationRoot program(root.parts(std::move(factories)));
        // Made in the order top entry, Mini, workbench; the expected list below shows them going
        // the other way round, with the launcher last.
        program.siblings().makeTopEntry();
        program.siblings().mini();
        program.launcher().ensureWorkbenchController();
        device = program.modules().device;
        // The signal comes from the launcher's own destruction. At that moment the weak pointer
        // tells whether the modules still live: a plain "launcher" entry means they do, the longer
        // text that they went too early.
        QObject::connect(&program.launcher(), &QObject::destroyed, [&ends, &device] {
            ends.push_back(device.expired() ? "launcher after the modules" : "launcher");
        });
    }
    EXPECT_EQ(ends, (std::vector<std::string>{"workbench", "mini", "top entry", "launcher"}));
    EXPECT_TRUE(device.expired()) << "the modules go with the root";
}

// Uses a launcher made without a root, whose places come from the fixture.
TEST(QuorvelApplicationRootTest, AReplacedWorkbenchIsLetGoBeforeTheNewOneIsInPlace)
{
    DarireriLaunchFixture fixture;
    std::vector<std::string> ends;
    auto launcher = fixture.make();
    launcher->siblings().replaceWorkbench(std::make_unique<RecordingWorkbench>(ends));
    WorkbenchWindowControlling *first = launcher->workbenchController();
    ASSERT_NE(first, nullptr);
    // Null puts nothing in the place and ends the workbench at once. The pointer in first dangles
    // from here on and must not be used again.
    launcher->siblings().replaceWorkbench(nullptr);
    EXPECT_EQ(ends, std::vector<std::string>{"workbench"});
    EXPECT_EQ(launcher->workbenchController(), nullptr);
    EXPECT_NE(launcher->ensureWorkbenchController(), nullptr) << "asked again, the launcher gets a new one";
}

} // namespace
} // namespace QuorvelDarireri
