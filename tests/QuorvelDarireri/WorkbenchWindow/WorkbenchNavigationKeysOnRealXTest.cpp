// The workbench's two navigation bars driven from the keyboard on a real X server (Xvfb with openbox, a session of
// this test's own), keys sent through XTest as a person types them: Tab brings the focus to a route pill, a round
// button, a settings tab or the settings' return button, and Return (or the keypad's Enter) then acts as Space does.
// A pill shows its title beside the shown page's only while the person's keys hold it: not for a focus the window's
// activation gives it back, as when the top edge's island closes and hands the keyboard to the workbench again.
// Runs on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/TopEntry/WorkbenchSummaryPanel.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigation.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationPill.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidRoundButton.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidSettingsNavigation.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidSettingsTab.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;
using ZazovoruVoda::WorkbenchRoute;
using ZazovoruVoda::WorkbenchSettingsTab;

namespace WorkbenchNavigationKeysOnRealXTestCases {
namespace {

/// The workbench window of a model without modules, on screen with the keyboard, on the start page.
class WorkbenchNavigationKeysOnRealX : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        ASSERT_TRUE(folder.isValid());
        owner = std::make_shared<FakeWorkbenchLauncherOwner>(folder.path().toStdString());
        WorkbenchAppModelEnvironment modelEnvironment;
        modelEnvironment.deviceAcceptance = true;
        auto model = std::make_unique<WorkbenchAppModel>(owner.get(), WorkbenchModuleSlots{}, false,
                                                         std::move(modelEnvironment));
        ASSERT_TRUE(activation.isAvailable());
        WorkbenchWindowEnvironment environment;
        environment.screens = &displayScreens();
        environment.windowActivation = &activation;
        // openbox composites nothing: the window shows and hides without a fade.
        environment.windowFacts = &withoutCompositor;
        controller =
            std::make_unique<WorkbenchWindowController>(owner, std::move(model), std::move(environment), false);
        controller->show(std::nullopt, std::nullopt);
        const auto windowId = quint64(controller->window()->winId());
        ASSERT_TRUE(processUntil([&] {
            return TestSupport::xdotoolWindow(QStringLiteral("getwindowfocus")) == windowId;
        })) << "the window takes the keyboard focus";
    }

    void TearDown() override { controller.reset(); }

    WorkbenchAppModel &model() const { return controller->model(); }

    WorkbenchFluidNavigationPill *pill(WorkbenchRoute route) const
    {
        for (auto *pill : controller->rootView()->findChildren<WorkbenchFluidNavigationPill *>())
            if (pill->route() == route && pill->isVisible())
                return pill;
        return nullptr;
    }

    WorkbenchFluidSettingsTab *tab(WorkbenchSettingsTab shown) const
    {
        for (auto *tab : controller->rootView()->findChildren<WorkbenchFluidSettingsTab *>())
            if (tab->tab() == shown && tab->isVisible())
                return tab;
        return nullptr;
    }

    /// The settings row's return button ("返回…"), shown on the settings page only.
    WorkbenchFluidRoundButton *returnButton() const
    {
        for (auto *row : controller->rootView()->findChildren<WorkbenchFluidSettingsNavigation *>())
            if (row->isVisible())
                for (auto *button : row->findChildren<WorkbenchFluidRoundButton *>())
                    if (button->isVisible())
                        return button;
        return nullptr;
    }

    /// Tabs the keyboard onto `control` as a person does, from wherever it stands.
    bool tabOnto(const std::function<QWidget *()> &control)
    {
        return keys.tabUntil([&] {
            QWidget *widget = control();
            return widget != nullptr && widget->hasFocus();
        });
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeWorkbenchLauncherOwner> owner;
    XcbWindowActivation activation;
    std::unique_ptr<WorkbenchWindowController> controller;
    TestSupport::RealKeys keys;
};

} // namespace

TEST_F(WorkbenchNavigationKeysOnRealX, ReturnOnAFocusedRoutePillOrTheSettingsButtonOpensItsPageAsSpaceDoes)
{
    // The window opens on the device page, the default route.
    ASSERT_EQ(model().route(), WorkbenchRoute::device);
    struct Case
    {
        const char *name;
        WorkbenchRoute route;
        const char *key;
    };
    // Each pill in turn, each away from the page shown.
    const Case cases[] = {
        {"首页 by Return", WorkbenchRoute::overview, "Return"},
        {"设备 by Return", WorkbenchRoute::device, "Return"},
        {"清理 by the keypad's Enter", WorkbenchRoute::cleaning, "KP_Enter"},
        {"日历 by Return", WorkbenchRoute::calendar, "Return"},
        {"用量 by Space", WorkbenchRoute::ai, "space"},
        {"网络 by Return", WorkbenchRoute::network, "Return"},
        {"私密 by Return", WorkbenchRoute::vault, "Return"},
    };
    for (const Case &step : cases) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(tabOnto([&] { return pill(step.route); })) << "Tab never reached the pill";
        ASSERT_TRUE(keys.press(QString::fromLatin1(step.key)));
        EXPECT_TRUE(processUntil([&] { return model().route() == step.route; })) << "the route stayed";
    }

    // The gear round button, reached after the page.
    ASSERT_TRUE(tabOnto([&] {
        return controller->rootView()->findChild<QWidget *>(QStringLiteral("navigation-settings"));
    })) << "Tab never reached 设置";
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    EXPECT_TRUE(processUntil([&] { return model().route() == WorkbenchRoute::settings; }))
        << "Return on 设置 did nothing";

    // Return with a modifier held is no press.
    ASSERT_TRUE(tabOnto([&] { return pill(WorkbenchRoute::device); }));
    ASSERT_TRUE(keys.press(QStringLiteral("ctrl+Return")));
    EXPECT_EQ(model().route(), WorkbenchRoute::settings);
}

TEST_F(WorkbenchNavigationKeysOnRealX, ReturnOnAFocusedSettingsTabShowsItAndOnTheReturnButtonGoesBack)
{
    ASSERT_TRUE(tabOnto([&] { return pill(WorkbenchRoute::device); }));
    ASSERT_TRUE(keys.press(QStringLiteral("space")));
    ASSERT_TRUE(processUntil([&] { return model().route() == WorkbenchRoute::device; }));
    ASSERT_TRUE(
        tabOnto([&] { return controller->rootView()->findChild<QWidget *>(QStringLiteral("navigation-settings")); }));
    ASSERT_TRUE(keys.press(QStringLiteral("space")));
    ASSERT_TRUE(processUntil([&] { return model().route() == WorkbenchRoute::settings; }));
    ASSERT_EQ(model().settingsTab(), WorkbenchSettingsTab::general);

    struct Case
    {
        WorkbenchSettingsTab tab;
        const char *key;
    };
    const Case cases[] = {
        {WorkbenchSettingsTab::material, "Return"}, {WorkbenchSettingsTab::darireri, "KP_Enter"},
        {WorkbenchSettingsTab::widgets, "space"},   {WorkbenchSettingsTab::privacy, "Return"},
        {WorkbenchSettingsTab::audit, "Return"},    {WorkbenchSettingsTab::general, "Return"},
    };
    for (const Case &step : cases) {
        SCOPED_TRACE(WorkbenchFluidSettingsTab::title(step.tab).toStdString() + " by " + step.key);
        ASSERT_TRUE(tabOnto([&] { return tab(step.tab); })) << "Tab never reached the tab";
        ASSERT_TRUE(keys.press(QString::fromLatin1(step.key)));
        EXPECT_TRUE(processUntil([&] { return model().settingsTab() == step.tab; })) << "the tab shown stayed";
        EXPECT_EQ(model().route(), WorkbenchRoute::settings);
    }

    // "返回设备状态" goes back where settings were opened from.
    ASSERT_TRUE(tabOnto([&] { return returnButton(); })) << "Tab never reached the return button";
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    EXPECT_TRUE(processUntil([&] { return model().route() == WorkbenchRoute::device; }))
        << "Return on 返回 did nothing";
}

TEST_F(WorkbenchNavigationKeysOnRealX, BackFromTheIslandOnlyThePillsThePageOrThePersonsKeysChoseShowTheirTitle)
{
    const auto windowId = quint64(controller->window()->winId());
    const auto expandedPills = [&] {
        std::vector<WorkbenchRoute> expanded;
        for (auto *pill : controller->rootView()->findChildren<WorkbenchFluidNavigationPill *>())
            if (pill->isVisible() && pill->expanded())
                expanded.push_back(pill->route());
        return expanded;
    };
    struct Case
    {
        const char *name;
        /// The pill the person tabbed to before the island opened; none when the keys never moved.
        std::optional<WorkbenchRoute> tabbedTo;
        /// The pill the person then clicked, which opens its page; none for no click.
        std::optional<WorkbenchRoute> clicked;
        /// The page a Mini card of the open island opens meanwhile; none for no card.
        std::optional<WorkbenchRoute> cardOpens;
        std::vector<WorkbenchRoute> expanded;
    };
    const Case cases[] = {
        // The window's activation hands its first control the keyboard, which shows nothing.
        {"the keys never moved in the window", std::nullopt, std::nullopt, std::nullopt, {WorkbenchRoute::device}},
        // The person's place is kept, and shown again.
        {"tabbed to 日历",
         WorkbenchRoute::calendar,
         std::nullopt,
         std::nullopt,
         {WorkbenchRoute::device, WorkbenchRoute::calendar}},
        // The click took the keyboard ring away; the focus the window gets back on 日历 is the window's, not the
        // person's, and 设备 (now left) shows nothing either.
        {"tabbed to 日历, then clicked 首页",
         WorkbenchRoute::calendar,
         WorkbenchRoute::overview,
         std::nullopt,
         {WorkbenchRoute::overview}},
        // A click on 设备状态, then a Mini card of the island opened 日历 behind it: 日历 alone looks chosen.
        {"clicked 设备状态, then a card opened 日历",
         std::nullopt,
         WorkbenchRoute::device,
         WorkbenchRoute::calendar,
         {WorkbenchRoute::calendar}},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // Each case starts on 设备状态, opened afresh.
        ASSERT_TRUE(model().selectPrimaryRoute(WorkbenchRoute::overview));
        ASSERT_TRUE(model().selectPrimaryRoute(WorkbenchRoute::device));
        if (item.tabbedTo) {
            ASSERT_TRUE(tabOnto([&] { return pill(*item.tabbedTo); }));
        }
        if (item.clicked) {
            WorkbenchFluidNavigationPill *target = pill(*item.clicked);
            ASSERT_NE(target, nullptr);
            ASSERT_TRUE(TestSupport::movePointer(target->mapToGlobal(target->rect().center())));
            ASSERT_TRUE(TestSupport::xdotool({QStringLiteral("click"), QStringLiteral("1")}));
            ASSERT_TRUE(processUntil([&] { return model().route() == *item.clicked; })) << "the click opened the page";
            // Away from the bar, so that no pill shows its title for the pointer.
            ASSERT_TRUE(TestSupport::movePointer(controller->window()->mapToGlobal(QPoint(40, 400))));
            auto *bar = controller->rootView()->findChild<WorkbenchFluidNavigation *>();
            ASSERT_NE(bar, nullptr);
            ASSERT_TRUE(processUntil([&] {
                return !bar->hasPendingHoverClear() && bar->highlightedRoute() == bar->focusedRoute();
            })) << "the hover left the bar";
        }
        QWidget *before = QApplication::focusWidget();

        // The top edge's island, as the program opens it: it takes the keyboard and hands it back on closing.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const FakeDesktopScreens screens{std::vector<QRect>{screen}};
        WorkbenchSummaryPanel::Environment environment;
        environment.screens = &screens;
        environment.windowActivation = &activation;
        WorkbenchSummaryPanel island(std::move(environment));
        island.present({ZazovoruVoda::ScreenRect{0, 0, double(screen.width()), double(screen.height())}, 0, 0},
                       ZazovoruVoda::WorkbenchMiniCardID::defaultVisible());
        ASSERT_TRUE(processUntil([&] {
            return TestSupport::xdotoolWindow(QStringLiteral("getwindowfocus")) == quint64(island.winId());
        })) << "the island takes the keyboard";
        if (item.cardOpens) {
            // What a click on the Mini card does to the workbench behind the island.
            ASSERT_TRUE(model().selectPrimaryRoute(*item.cardOpens));
        }
        island.close(false);
        ASSERT_TRUE(processUntil([&] {
            return TestSupport::xdotoolWindow(QStringLiteral("getwindowfocus")) == windowId &&
                   QApplication::activeWindow() == controller->window() && QApplication::focusWidget() != nullptr;
        })) << "the workbench has the keyboard back";
        // A pill the pointer passed on its way keeps its title a moment after the pointer left: that passes.
        auto *bar = controller->rootView()->findChild<WorkbenchFluidNavigation *>();
        ASSERT_NE(bar, nullptr);
        for (int pass = 0; pass < 20; ++pass)
            TestSupport::serveEvents();
        ASSERT_TRUE(processUntil([&] { return !bar->hasPendingHoverClear(); }));

        QWidget *after = QApplication::focusWidget();
        EXPECT_EQ(expandedPills(), item.expanded)
            << "the focus is on "
            << (after != nullptr ? std::string(after->metaObject()->className()) + " " + after->toolTip().toStdString()
                                 : std::string("nothing"));
        if (before != nullptr) {
            EXPECT_EQ(after, before) << "the keyboard is back where it was";
        }
    }
}

} // namespace WorkbenchNavigationKeysOnRealXTestCases
