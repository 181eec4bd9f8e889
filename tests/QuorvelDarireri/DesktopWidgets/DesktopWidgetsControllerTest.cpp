#include "QuorvelDarireri/DesktopWidgets/DesktopWidgetsController.h"

#include "QuorvelDarireri/Fakes/FakeWindowActivation.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::DesktopCardPreference;

namespace DesktopWidgetsControllerTestCases {
namespace {

/// A controller on one 1920 x 1080 screen whose free area is the whole screen, recording what it reports.
struct WidgetsFixture
{
    FakeWindowActivation activation;
    std::vector<DesktopCardPreference> changes;
    std::vector<ZazovoruVoda::WorkbenchRoute> opened;
    DesktopWidgetsController controller{environment()};

    WidgetsFixture()
    {
        controller.onChange = [this](const DesktopCardPreference &card) { changes.push_back(card); };
        controller.onOpen = [this](ZazovoruVoda::WorkbenchRoute route) { opened.push_back(route); };
    }

    DesktopWidgetsController::Environment environment()
    {
        DesktopWidgetsController::Environment made;
        made.windowActivation = &activation;
        made.screens = [] { return std::vector<QRect>{QRect(0, 0, 1920, 1080)}; };
        made.mainScreen = [] { return QRect(0, 0, 1920, 1080); };
        return made;
    }
};

std::vector<DesktopCardPreference> cards(DesktopCardPreference today)
{
    DesktopCardPreference ai(DesktopCardKind::ai);
    ai.visible = true;
    return {ai, today, DesktopCardPreference(DesktopCardKind::device)};
}

} // namespace

TEST(DesktopWidgetsControllerTest, PlacesSizesAndLayersEachVisibleCard)
{
    WidgetsFixture fixture;
    DesktopCardPreference today(DesktopCardKind::today);
    today.visible = true;
    fixture.controller.apply(cards(today));

    DesktopCardPanel *ai = fixture.controller.panel(DesktopCardKind::ai);
    DesktopCardPanel *panel = fixture.controller.panel(DesktopCardKind::today);
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(fixture.controller.panel(DesktopCardKind::device), nullptr) << "a hidden card makes no window";
    EXPECT_EQ(ai->geometry(), QRect(1920 - 24 - 260, 24, 260, 286)) << "the AI card's default place, top right";
    EXPECT_EQ(panel->geometry(), QRect(1920 - 24 - 260, 24 + 286 + 16, 260, 246)) << "the next card below it";
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnBottomHint)) << "the desktop layer";
    EXPECT_FALSE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));

    today.floating = true;
    today.clickThrough = true;
    today.small = true;
    today.x = 100;
    today.y = 200;
    fixture.controller.apply(cards(today));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "floating above the windows";
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput)) << "clicks pass through";
    EXPECT_EQ(panel->geometry(), QRect(100, 1080 - 200 - 166, 220, 166)) << "the stored y-up place, small size";

    today.visible = false;
    fixture.controller.apply(cards(today));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(fixture.changes.empty()) << "placing a card is not a change of the user's";
}

TEST(DesktopWidgetsControllerTest, AMovedCardStoresOneYUpOriginOnceItRests)
{
    WidgetsFixture fixture;
    DesktopCardPreference today(DesktopCardKind::today);
    today.visible = true;
    fixture.controller.apply(cards(today));
    DesktopCardPanel *panel = fixture.controller.panel(DesktopCardKind::today);
    ASSERT_NE(panel, nullptr);

    panel->move(300, 400);
    panel->move(310, 410);
    EXPECT_TRUE(panel->isSettling());
    EXPECT_TRUE(fixture.changes.empty()) << "nothing is stored while the card still moves";
    panel->finishSettling();
    ASSERT_EQ(fixture.changes.size(), 1u);
    DesktopCardPreference expected = today;
    expected.x = 310;
    expected.y = 1080 - 410 - 246;
    EXPECT_EQ(fixture.changes.front(), expected);

    Q_EMIT panel->opened();
    EXPECT_EQ(fixture.opened, std::vector<ZazovoruVoda::WorkbenchRoute>{ZazovoruVoda::WorkbenchRoute::calendar});
}

} // namespace DesktopWidgetsControllerTestCases
