/*
 * Drives the settings list of desktop cards through its public controls and checks what it
 * reports, how it lays out its panels and where the keyboard focus stays. A fixture builds the
 * list with hooks that record updates and desktop requests and supply fixed preview content. The
 * recording hook does not store a change or hand it back, so a test that needs the round trip
 * calls setCards itself and then runs the event loop. Controls are found by object name, which
 * ties the tests to those names.
 */
#include "QuorvelDarireri/DesktopWidgets/DesktopCardsView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardContentView.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QTest>
#include <memory>

using namespace QuorvelDarireri;
using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::DesktopCardPreference;

namespace DesktopCardsViewTestCases {
namespace {

// Leaves x and y empty, which the fixture counts as the default place; tests that need a placed
// card set them afterwards.
DesktopCardPreference shown(DesktopCardKind kind)
{
    DesktopCardPreference card(kind);
    card.visible = true;
    return card;
}

/// The list over given cards, recording what it hands its host; previews show fixed readings.
struct CardsFixture
{
    // Holds the cards in the order the view sent them, so its size also shows whether one click
    // sent exactly one update.
    std::vector<DesktopCardPreference> updates;
    int desktopRequests = 0;
    // Declared last so that it is destroyed first, while the list and the counter its hooks write
    // to still exist.
    std::unique_ptr<DesktopCardsView> view;

    /// The place the desktop gives a device card it first shows, stored as it stores it.
    static constexpr double kDeviceStartX = 1636;
    static constexpr double kDeviceStartY = 766;

    explicit CardsFixture(std::vector<DesktopCardPreference> cards, bool header = false)
    {
        DesktopCardsView::Hooks hooks;
        // A card is at its default place when both coordinates are empty or both match the start
        // place. With only x = 12 neither half holds, so the card counts as moved.
        hooks.atDefaultPlace = [](const DesktopCardPreference &card) {
            return (!card.x && !card.y) || (card.x == kDeviceStartX && card.y == kDeviceStartY);
        };
        // This hook and the next one capture the fixture's address, so a fixture must stay where
        // it was built; moving it would leave them writing to the old object.
        hooks.update = [this](const DesktopCardPreference &card) { updates.push_back(card); };
        hooks.openDesktop = [this] { ++desktopRequests; };
        // Captures nothing and uses a fixed instant, 6 March 2026 08:00 UTC, so the previews
        // depend only on the card passed in.
        hooks.preview = [](const DesktopCardPreference &card) {
            DesktopCardReadings readings;
            readings.device.cpuPercent = 37;
            ZazovoruVoda::DeviceMemorySnapshot memory;
            memory.total = 16ull << 30;
            memory.used = 9ull << 30;
            memory.pressure = ZazovoruVoda::DevicePressure::normal;
            readings.device.memory = memory;
            readings.aiEnabled = {ZazovoruVoda::AIProvider::codex, ZazovoruVoda::AIProvider::claude};
            return DesktopCardContent::make(card, readings, ZazovoruVoda::Date::fromUnixSeconds(1772784000));
        };
        view = std::make_unique<DesktopCardsView>(std::move(cards), std::move(hooks), header);
    }

    // Gives null when no child has both the name and the type. Handing cards back makes the panels
    // anew, so look the control up again after setCards instead of keeping the pointer.
    template <typename T> T *control(const QString &name) const { return view->findChild<T *>(name); }
    // Climbs from the control itself through its parents to the nearest setting row, and gives
    // null when there is none.
    WBSettingRow *rowOf(QWidget *control) const
    {
        for (QWidget *at = control; at; at = at->parentWidget())
            if (auto *row = qobject_cast<WBSettingRow *>(at))
                return row;
        return nullptr;
    }
};

// Deliberately not in panel order: the ai card comes first here but its panel stands after the
// device one, so the list has to sort.
std::vector<DesktopCardPreference> allCards()
{
    return {shown(DesktopCardKind::ai), shown(DesktopCardKind::today), shown(DesktopCardKind::device)};
}

} // namespace

// The static panelCards is checked for order and duplicates first, then two lists are built, one
// without and one with the page header.
TEST(DesktopCardsViewTest, PanelsStandInKindOrderAndOnlyTheAICardChoosesItsSource)
{
    DesktopCardPreference duplicate = shown(DesktopCardKind::device);
    // The duplicate differs in size only, so the check on small tells which of the two device
    // cards was kept.
    duplicate.small = true;
    const std::vector<DesktopCardPreference> panels =
        DesktopCardsView::panelCards({shown(DesktopCardKind::ai), shown(DesktopCardKind::device), duplicate});
    ASSERT_EQ(panels.size(), 2u) << "a kind missing gets no panel, a later duplicate is ignored";
    EXPECT_EQ(panels[0].id, DesktopCardKind::device);
    EXPECT_FALSE(panels[0].small);
    EXPECT_EQ(panels[1].id, DesktopCardKind::ai);

    CardsFixture fixture({shown(DesktopCardKind::ai), shown(DesktopCardKind::device)});
    EXPECT_EQ(fixture.view->header(), nullptr) << "the settings tab shows no page header";
    EXPECT_NE(fixture.view->findChild<QWidget *>(QStringLiteral("qz.settings.widgets.note")), nullptr);
    EXPECT_NE(fixture.view->panel(DesktopCardKind::device), nullptr);
    EXPECT_EQ(fixture.view->panel(DesktopCardKind::today), nullptr);
    EXPECT_NE(fixture.control<QWidget>(QStringLiteral("qz.settings.widgets.source.ai")), nullptr);
    EXPECT_EQ(fixture.control<QWidget>(QStringLiteral("qz.settings.widgets.source.device")), nullptr);

    CardsFixture page(allCards(), true);
    ASSERT_NE(page.view->header(), nullptr);
    auto *show = page.control<WBButton>(QStringLiteral("qz.settings.widgets.show-desktop"));
    ASSERT_NE(show, nullptr);
    show->click();
    EXPECT_EQ(page.desktopRequests, 1);
}

// The expected card is a copy of the one given with a single change applied. Comparing whole cards
// means that a control which lost or altered another field would fail too.
TEST(DesktopCardsViewTest, EachControlSendsTheWholeCardWithOneFieldChanged)
{
    DesktopCardPreference placed = shown(DesktopCardKind::today);
    // Setting x alone already takes the card off its default place, so the reset button is enabled
    // and has a value to empty.
    placed.x = 40;
    struct Case
    {
        const char *name;
        QString control;
        std::function<void(DesktopCardPreference &)> change;
    };
    const Case cases[] = {
        {"visibility", QStringLiteral("qz.settings.widgets.visible.today"),
         [](DesktopCardPreference &card) { card.visible = false; }},
        {"lock", QStringLiteral("qz.settings.widgets.locked.today"),
         [](DesktopCardPreference &card) { card.locked = true; }},
        {"pass-through", QStringLiteral("qz.settings.widgets.click-through.today"),
         [](DesktopCardPreference &card) { card.clickThrough = true; }},
        {"position reset empties both", QStringLiteral("qz.settings.widgets.reset.today"),
         [](DesktopCardPreference &card) {
             card.x.reset();
             card.y.reset();
         }},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // A new fixture for each case keeps the earlier clicks out of the count of updates.
        CardsFixture fixture({placed});
        // Looked up by the common button base class, since the cases reach both setting switches
        // and a push button.
        auto *control = fixture.control<QAbstractButton>(item.control);
        ASSERT_NE(control, nullptr);
        control->click();
        DesktopCardPreference expected = placed;
        item.change(expected);
        ASSERT_EQ(fixture.updates.size(), 1u);
        EXPECT_EQ(fixture.updates.front(), expected);
    }
}

// Both the subtitle and the enabled state have to follow the atDefaultPlace hook, not merely
// whether coordinates are stored: the start place has both stored and still reads as default.
TEST(DesktopCardsViewTest, ThePositionRowSaysWhereTheCardIsAndResetsOnlyAPlacedOne)
{
    DesktopCardPreference onlyX = shown(DesktopCardKind::device);
    onlyX.x = 12;
    DesktopCardPreference startPlace = shown(DesktopCardKind::device);
    startPlace.x = CardsFixture::kDeviceStartX;
    startPlace.y = CardsFixture::kDeviceStartY;
    DesktopCardPreference dragged = startPlace;
    // y stays at the start value, so one differing coordinate is enough to count as dragged.
    dragged.x = 300;
    struct Case
    {
        const char *name;
        DesktopCardPreference card;
        QString subtitle;
        bool resettable;
    };
    const Case cases[] = {
        {"no position", shown(DesktopCardKind::device), QStringLiteral("默认位置"), false},
        {"only x", onlyX, QStringLiteral("已拖动到自定位置"), true},
        {"the place it was first shown at", startPlace, QStringLiteral("默认位置"), false},
        {"dragged elsewhere", dragged, QStringLiteral("已拖动到自定位置"), true},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        CardsFixture fixture({item.card});
        auto *reset = fixture.control<WBButton>(QStringLiteral("qz.settings.widgets.reset.device"));
        ASSERT_NE(reset, nullptr);
        EXPECT_EQ(reset->isEnabled(), item.resettable);
        ASSERT_NE(fixture.rowOf(reset), nullptr);
        EXPECT_EQ(fixture.rowOf(reset)->subtitle(), item.subtitle);
    }
    // A stored change shows once the host hands the cards back.
    CardsFixture fixture({shown(DesktopCardKind::device)});
    // The list was built with an unplaced card, whose reset button is disabled. After the new
    // cards arrive and the events are served, the button is looked up afresh and must be enabled.
    fixture.view->setCards({onlyX});
    QCoreApplication::processEvents();
    auto *reset = fixture.control<WBButton>(QStringLiteral("qz.settings.widgets.reset.device"));
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->isEnabled());
}

TEST(DesktopCardsViewTest, ThePanelsStandSideBySideInColumnsOrOneUnderAnother)
{
    struct Case
    {
        int width;
        int columns;
    };
    // The widths sit on both sides of each step: 790 is the narrowest tried with three columns and
    // 789 falls to two, while 532 still has two and 531 falls to one.
    for (const Case item : {Case{1000, 3}, Case{790, 3}, Case{789, 2}, Case{532, 2}, Case{531, 1}, Case{300, 1}}) {
        SCOPED_TRACE(item.width);
        EXPECT_EQ(DesktopCardsView::columnsFor(item.width), item.columns);
    }

    for (const bool light : {true, false}) {
        for (const int width : {790, 500}) {
            SCOPED_TRACE(width);
            CardsFixture fixture(allCards(), true);
            WorkbenchEnvironmentValues look;
            look.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
            WorkbenchEnvironment::apply(fixture.view.get(), look);
            fixture.view->resize(width, 600);
            // The width is set first, then the height that width needs. heightForWidth can give no
            // positive value, as a plain QWidget's -1 does, and the size hint is used then.
            fixture.view->resize(width, fixture.view->heightForWidth(width) > 0 ? fixture.view->heightForWidth(width)
                                                                                : fixture.view->sizeHint().height());
            fixture.view->show();
            // The layout has to be carried out before the panels' geometry is read below.
            QCoreApplication::processEvents();
            EXPECT_EQ(fixture.view->columns(), DesktopCardsView::columnsFor(width));
            QWidget *device = fixture.view->panel(DesktopCardKind::device);
            QWidget *ai = fixture.view->panel(DesktopCardKind::ai);
            ASSERT_NE(device, nullptr);
            ASSERT_NE(ai, nullptr);
            // At 790 the first and the last panel share a row, so equal tops and heights are
            // expected; at 500 there is one column, and the device panel must end above the start
            // of the ai panel.
            if (width == 790) {
                EXPECT_EQ(device->geometry().top(), ai->geometry().top());
                EXPECT_EQ(device->height(), ai->height()) << "side by side the panels share one height";
            } else {
                EXPECT_LT(device->geometry().bottom(), ai->geometry().top()) << "one under another";
            }
            const QColor ground = look.palette().windowBackground();
            EXPECT_TRUE(QuorvelDarireriTests::saveRender(
                QuorvelDarireriTests::grabViewOver(fixture.view.get(), ground),
                QStringLiteral("desktop-cards-settings-%1-%2").arg(width).arg(light ? "light" : "dark")));
        }
    }
}

} // namespace DesktopCardsViewTestCases

namespace DesktopCardsViewTestCases {
namespace {

// The host stores each change and hands the list its new cards, which makes the panels anew: the keyboard stays
// on the control it switched, so Space can switch it back and Tab goes on from there.
TEST(DesktopCardsViewTest, TheSwitchedControlKeepsTheKeyboardWhenTheStoredCardsComeBack)
{
    struct Case
    {
        const char *name;
        QString control;
    };
    // The three cases use a different switch on a different card, so the focus is followed into
    // the first, the middle and the last panel.
    for (const Case &item : {Case{"lock", QStringLiteral("qz.settings.widgets.locked.today")},
                             Case{"pass-through", QStringLiteral("qz.settings.widgets.click-through.ai")},
                             Case{"visibility", QStringLiteral("qz.settings.widgets.visible.device")}}) {
        SCOPED_TRACE(item.name);
        CardsFixture fixture(allCards());
        fixture.view->resize(900, 800);
        fixture.view->show();
        fixture.view->activateWindow();
        // The application has a focus widget only while one of its windows is active, so without
        // this wait the final check could read "(none)".
        ASSERT_TRUE(QTest::qWaitForWindowActive(fixture.view.get()));
        auto *control = fixture.control<QAbstractButton>(item.control);
        ASSERT_NE(control, nullptr);
        control->setFocus(Qt::TabFocusReason);
        // Space presses the focused switch as a keyboard user would, and the hook must receive
        // exactly one card for it.
        QTest::keyClick(control, Qt::Key_Space);
        ASSERT_EQ(fixture.updates.size(), 1u);
        // Plays the host's part: the reported card replaces the one with the same id, and the
        // whole list goes back to the view.
        std::vector<DesktopCardPreference> stored = allCards();
        for (DesktopCardPreference &card : stored)
            if (card.id == fixture.updates.front().id)
                card = fixture.updates.front();
        fixture.view->setCards(stored);
        QCoreApplication::processEvents();
        // Compared by object name and not with the earlier pointer, because the control that was
        // pressed belongs to a panel that has been replaced.
        QWidget *focused = QApplication::focusWidget();
        EXPECT_EQ(focused ? focused->objectName().toStdString() : std::string("(none)"), item.control.toStdString());
    }
}

} // namespace
} // namespace DesktopCardsViewTestCases
