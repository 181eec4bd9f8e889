// The first start of a build with an update channel and no update policy chosen yet, through the launcher with the
// real workbench window and the real update controller: the workbench opens on its settings page (通用), and the
// first-use choice asks for the policy over that page.
#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Fixtures/ScriptedAppUpdateEngine.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Updates/AppUpdateChannel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <memory>
#include <optional>

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;

namespace FirstUseUpdateChoiceTestCases {
namespace {

namespace Channel = ZazovoruVoda::AppUpdateChannel;

// Describes a build that has a feed and a key while its three automatic settings are off. The
// address and the key are sample values; the test supplies its own engine to the update
// controller.
ZazovoruVoda::Json channelInfo()
{
    return {{"CFBundleVersion", "100"},
            {"CFBundleShortVersionString", "1.4.2"},
            {Channel::kFeedKey, "https://updates.example.org/quorvel/feed.json"},
            {Channel::kPublicKeyKey, "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="},
            {Channel::kAutomaticChecksKey, false},
            {Channel::kAutomaticUpdatingKey, false},
            {Channel::kAllowsAutomaticUpdatesKey, false},
            {Channel::kVerifyBeforeExtractionKey, true},
            {Channel::kRequireSignedFeedKey, true}};
}

} // namespace

TEST(FirstUseUpdateChoice, TheWorkbenchOpensOnTheSettingsPageWithTheChoiceOverIt)
{
    QuorvelDarireriTests::DarireriLaunchFixture fixture;
    // With the fixture's fake workbench there would be no real window, route or dialog to examine,
    // so the factory below builds the real one.
    fixture.fakeWorkbench = false;
    // The file lies in the fixture's own folder and the test writes no choice into it, so the
    // update controller starts with the policy still open.
    UserDefaults defaults(fixture.folder / "update-defaults.json");
    // Made before the launcher, as the program's root hands the workbench the one it makes on first use.
    AppUpdateController::Options options;
    options.monitorsNetwork = false;
    options.engineFactory = [](AppUpdateController &) { return std::make_unique<ScriptedAppUpdateEngine>(); };
    auto made = std::make_unique<AppUpdateController>(defaults, channelInfo(), std::move(options));
    // Taken before ownership moves away. The factory below moves `made` out, so it can hand over
    // the controller only once; a second call would return null.
    AppUpdateController *updates = made.get();
    fixture.siblingFactories.updates = [&made]() -> std::unique_ptr<AppUpdateControlling> { return std::move(made); };
    WorkbenchWindowController *workbench = nullptr;
    // Captures the locals by reference. They are declared before the launcher's controller, so
    // they outlive it and the factory it may call.
    fixture.siblingFactories.workbench =
        [&](std::shared_ptr<WorkbenchLauncherOwner> launcher) -> std::unique_ptr<WorkbenchWindowControlling> {
        WorkbenchAppModelEnvironment modelEnvironment;
        modelEnvironment.updates = [&]() -> AppUpdateControlling * { return updates; };
        auto model = std::make_unique<WorkbenchAppModel>(launcher.get(), WorkbenchModuleSlots{}, false,
                                                         std::move(modelEnvironment));
        WorkbenchWindowEnvironment environment;
        environment.screens = &displayScreens();
        environment.windowFacts = &withoutCompositor;
        // This `made` is the window controller and hides the outer pointer of the same name, which
        // holds the update controller.
        auto made =
            std::make_unique<WorkbenchWindowController>(launcher, std::move(model), std::move(environment), false);
        // The raw pointer is noted before the launcher receives ownership, and is the test's only
        // way to reach the window and its model afterwards.
        workbench = made.get();
        return made;
    };
    auto controller = fixture.make();
    // The workbench is made and the choice begun within this call, as the checks right after it
    // run no events. The window showing and the dialog's content are waited for.
    controller->startupActions().applicationDidFinishLaunching();

    // A moved-from unique_ptr is null, so this proves that the factory was called.
    ASSERT_EQ(made, nullptr) << "the launcher took the update controller";
    ASSERT_NE(workbench, nullptr) << "the start opens the workbench";
    EXPECT_TRUE(updates->isChoosingUpdateMode());
    WorkbenchAppModel &model = workbench->model();
    EXPECT_TRUE(processUntil([&] { return workbench->window()->isVisible(); })) << "the window shows";
    EXPECT_EQ(model.route(), ZazovoruVoda::WorkbenchRoute::settings) << "the page under the choice";
    EXPECT_EQ(model.settingsTab(), ZazovoruVoda::WorkbenchSettingsTab::general);
    std::optional<WorkbenchModalCoordinator::Presentation> choice;
    // A presentation can be there before its content is, so both are awaited. The assertion guards
    // the dereference of `choice` below.
    ASSERT_TRUE(processUntil([&] {
        choice = model.modals().topmostPresentation();
        return choice.has_value() && choice->content != nullptr;
    })) << "the choice is up";
    EXPECT_EQ(model.route(), ZazovoruVoda::WorkbenchRoute::settings) << "the page stays under the choice";
    // The question is looked for in the accessible names of all widgets below the content,
    // whichever widget carries it. Widgets without an accessible interface are passed over.
    bool asks = false;
    for (QWidget *part : choice->content->findChildren<QWidget *>()) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(part);
        asks = asks || (accessible != nullptr &&
                        accessible->text(QAccessible::Name).contains(QStringLiteral("希望 Quorvel 如何检查更新")));
    }
    EXPECT_TRUE(asks) << "the dialog on top is the first-use choice";

    // The panel may not exist, and it is hidden while the controller that holds it is still alive.
    if (controller->views().panel)
        controller->views().panel->hide();
}

} // namespace FirstUseUpdateChoiceTestCases
