#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettings.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

namespace QuorvelDarireri {
namespace WorkbenchDarireriSettingsGearTestCases {

TEST(WorkbenchDarireriSettingsGearTest, TheLauncherPanelsGearOpensTheWorkbenchOnTheLauncherSettings)
{
    QuorvelDarireriTests::DarireriLaunchFixture fixture;
    // A desktop that asks for less motion, whose scheme is the one the palette shows.
    FakeDesktopAppearance desktop(QGuiApplication::palette().color(QPalette::Window).lightness() >= 128, true);
    fixture.fakeWorkbench = false;
    fixture.siblingFactories.workbench =
        [&fixture,
         &desktop](std::shared_ptr<WorkbenchLauncherOwner> launcher) -> std::unique_ptr<WorkbenchWindowControlling> {
        WorkbenchWindowEnvironment window;
        window.screens = &displayScreens();
        // The program's pages, with no module behind them, the settings page over the launcher.
        window.modules =
            workbenchRegistrations({}, std::static_pointer_cast<DarireriWorkbenchOwner>(launcher)->launcher());
        window.windowActivation = &fixture.windowActivation;
        window.sessionEvents = &fixture.sessionEvents;
        window.windowFacts = &withoutCompositor;
        window.modelEnvironment.desktopAppearance = &desktop;
        return std::make_unique<WorkbenchWindowController>(std::move(launcher), nullptr, std::move(window), false);
    };
    DarireriControllerEnvironment environment = fixture.environment();
    DarireriController controller(environment, fixture.dataDirectory());
    controller.startupActions().makePanel();
    controller.rebuildContent();
    ASSERT_NE(controller.views().panel, nullptr);
    auto *gear = controller.views().panel->findChild<ActionButton *>(QStringLiteral("darireri-settings"));
    ASSERT_NE(gear, nullptr);

    gear->invoke();
    QCoreApplication::processEvents();
    ASSERT_NE(controller.workbenchController(), nullptr);
    auto *window = dynamic_cast<WorkbenchWindowController *>(controller.workbenchController());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->model().route(), ZazovoruVoda::WorkbenchRoute::settings);
    EXPECT_EQ(window->model().settingsTab(), ZazovoruVoda::WorkbenchSettingsTab::darireri);
    auto *section = window->rootView()->findChild<WorkbenchDarireriSettings *>();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->owner(), &controller);
    EXPECT_TRUE(section->isVisibleTo(window->rootView()));
    controller.siblings().replaceWorkbench(nullptr);
}

} // namespace WorkbenchDarireriSettingsGearTestCases
} // namespace QuorvelDarireri
