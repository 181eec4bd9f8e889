#include "QuorvelDarireri/DesktopWidgets/DesktopWidgetsController.h"

#include "QuorvelDarireri/DesktopWidgets/DesktopCardContentView.h"
#include "QuorvelDarireri/Fixtures/FakeWindowActivation.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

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

TEST(DesktopWidgetsControllerTest, OpenCardsDrawTheReadingsAndTheDeviceModelHearsOfItsCard)
{
    WidgetsFixture fixture;
    DesktopCardReadings readings;
    readings.calendar = ZazovoruVoda::Calendar("UTC");
    readings.aiEnabled = {ZazovoruVoda::AIProvider::codex, ZazovoruVoda::AIProvider::claude};
    ZazovoruVoda::DeviceMemorySnapshot memory;
    memory.total = 16ull << 30;
    memory.used = 12ull << 30;
    memory.pressure = ZazovoruVoda::DevicePressure::normal;
    readings.device.memory = memory;
    readings.device.cpuPercent = 23;
    ZazovoruVoda::ReminderItem reminder;
    reminder.id = "r";
    reminder.title = "给房东回电话，顺便确认下个月的水电账单";
    reminder.due = ZazovoruVoda::ReminderDue{2026, 3, 6, 9, 30, "UTC"};
    readings.today.push_back(ZazovoruVoda::CalendarAgendaEntry::reminder(reminder));
    int reads = 0;
    std::vector<bool> deviceShown;
    DesktopWidgetsController::Environment environment = fixture.environment();
    environment.readings = [&] {
        ++reads;
        return readings;
    };
    environment.now = [] { return ZazovoruVoda::Date::fromUnixSeconds(1772784000); };
    environment.deviceCardShown = [&](bool shown) { deviceShown.push_back(shown); };
    DesktopWidgetsController controller(std::move(environment));

    controller.readingsChanged();
    EXPECT_EQ(reads, 0) << "no open card, nothing read";
    std::vector<DesktopCardPreference> all;
    for (const DesktopCardKind kind : ZazovoruVoda::allCases<DesktopCardKind>()) {
        DesktopCardPreference card(kind);
        card.visible = true;
        all.push_back(card);
    }
    controller.apply(all);
    EXPECT_EQ(deviceShown, std::vector<bool>{true});
    DesktopCardPanel *device = controller.panel(DesktopCardKind::device);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->contentView()->content().device.processorText, QStringLiteral("23%"));
    readings.device.cpuPercent = 81;
    controller.readingsChanged();
    EXPECT_EQ(device->contentView()->content().device.processorText, QStringLiteral("81%"));

    for (const bool light : {true, false}) {
        QuorvelDarireriTests::ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::light
                                                                 : ZazovoruVoda::DarireriAppearance::dark);
        for (const bool small : {false, true}) {
            std::vector<DesktopCardPreference> sized = all;
            for (DesktopCardPreference &card : sized)
                card.small = small;
            sized[0].floating = true;
            sized[2].locked = true;
            controller.apply(sized);
            for (const DesktopCardPreference &card : sized) {
                DesktopCardPanel *panel = controller.panel(card.id);
                ASSERT_NE(panel, nullptr);
                EXPECT_EQ(panel->size(), QSize(int(card.panelSize().width), int(card.panelSize().height)));
                EXPECT_LE(panel->contentView()->heightForWidth(panel->contentView()->width()),
                          panel->contentView()->height() + 1)
                    << "the content fits its card";
                EXPECT_TRUE(QuorvelDarireriTests::saveRender(
                    QuorvelDarireriTests::grabViewOver(panel, light ? QColor(210, 214, 220) : QColor(30, 32, 36)),
                    QStringLiteral("desktop-card-%1-%2-%3")
                        .arg(QString::fromLatin1(ZazovoruVoda::rawValue(card.id).data()))
                        .arg(small ? "small" : "standard")
                        .arg(light ? "light" : "dark")));
            }
        }
    }
    controller.closeAll();
    EXPECT_EQ(deviceShown.back(), false);
}

} // namespace DesktopWidgetsControllerTestCases
