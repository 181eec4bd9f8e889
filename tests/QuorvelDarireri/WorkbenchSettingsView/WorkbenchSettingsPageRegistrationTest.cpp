/*
 * Drives the widgets tab of the settings page together with the desktop module it controls, on one
 * fake 1920 by 1080 screen. One DesktopWidgetsModule is shared by the settings registration and
 * the desktop registration, so a click on the page can travel through the model's preferences to a
 * panel on the desktop. The test follows that path for the today card: no panel and a switch that
 * is off, then a click, a stored card, a visible panel and a switch that reads on.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsPageRegistration.h"

#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardsView.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopWidgetsModule.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopScreens.h"
#include "QuorvelDarireri/Fixtures/FakeWindowActivation.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

using namespace QuorvelDarireri;
using ZazovoruVoda::DesktopCardKind;
using ZazovoruVodaTests::TemporaryFolder;

TEST(WorkbenchSettingsPageRegistrationTest, TheWidgetsTabEditsTheStoredCardsAndTheDesktopFollows)
{
    TemporaryFolder folder;
    FakeWorkbenchLauncherOwner owner{folder.path()};
    FakeWindowActivation activation;
    const FakeDesktopScreens screens{std::vector<QRect>{QRect(0, 0, 1920, 1080)}};
    DesktopWidgetsController::Environment environment;
    environment.windowActivation = &activation;
    environment.screens = &screens;
    // The environment carries plain pointers to the activation and screens fakes, so both are
    // declared above the module and outlive it.
    auto widgets = std::make_shared<DesktopWidgetsModule>(std::move(environment));
    WorkbenchAppModelEnvironment modelEnvironment;
    modelEnvironment.homeDirectory = folder.path();
    // Both registrations receive the same module. The settings registration must stay first,
    // because the page is made from registrations.front() further down.
    WorkbenchModuleList registrations{settingsPageRegistration(nullptr, widgets), desktopWidgetsRegistration(widgets)};
    WorkbenchAppModel model(&owner, registrations, false, modelEnvironment);
    model.setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::widgets);

    std::unique_ptr<QWidget> page(registrations.front().makePage(model));
    auto *settings = qobject_cast<WorkbenchSettingsView *>(page.get());
    ASSERT_NE(settings, nullptr);
    auto *cards = page->findChild<DesktopCardsView *>();
    ASSERT_NE(cards, nullptr) << "the widgets tab lists the desktop cards instead of the empty state";
    EXPECT_EQ(cards->header(), nullptr) << "the settings page has its own header";
    EXPECT_EQ(widgets->controller().panel(DesktopCardKind::today), nullptr);

    auto *visible = page->findChild<WBSettingSwitch *>(QStringLiteral("qz.settings.widgets.visible.today"));
    ASSERT_NE(visible, nullptr);
    EXPECT_FALSE(visible->isOn());
    visible->click();
    QCoreApplication::processEvents();
    const auto stored = std::find_if(model.preferences().cards.begin(), model.preferences().cards.end(),
                                     [](const auto &card) { return card.id == DesktopCardKind::today; });
    ASSERT_NE(stored, model.preferences().cards.end());
    EXPECT_TRUE(stored->visible) << "the change is stored";
    ASSERT_NE(widgets->controller().panel(DesktopCardKind::today), nullptr) << "and the desktop shows the card";
    EXPECT_TRUE(widgets->controller().panel(DesktopCardKind::today)->isVisible());
    // The switch is looked up again by name after the change, so the check reads what the list
    // shows now and does not depend on the earlier pointer still being in use.
    auto *again = page->findChild<WBSettingSwitch *>(QStringLiteral("qz.settings.widgets.visible.today"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isOn()) << "the list shows the stored card";

    // With a card on the desktop, the header's button shows the desktop instead of the toast.
    int shown = 0;
    model.showDesktop = [&shown] { ++shown; };
    model.requestShowDesktop();
    EXPECT_EQ(shown, 1);
    widgets->shutdown();
}
