// The dashboard's small parts and its pictures: the card action button's hover, pressed and disabled looks, the
// meter-style popover that edits one card's meter through the model, and renders of the dashboard in normal mode,
// while editing and in the middle of a drag, light and dark at ratio 2.
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DevicePage/DeviceCardActionButton.h"
#include "QuorvelDarireri/DevicePage/DeviceCardContent.h"
#include "QuorvelDarireri/DevicePage/DeviceMeterPopover.h"

#include "DeviceDashboardFixture.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceDashboardTesting;
using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::DeviceDashboardLayout;
using ZazovoruVoda::DeviceMeterStyle;

namespace DeviceDashboardWidgetsTestCases {

namespace {

// Adds two helpers to the shared dashboard fixture, whose window, model and grid the TEST_F cases
// use. setLook() puts a look and the editing state on the window and the grid, and render() then
// paints what the window shows into an image, so setLook() has to run first. The two button tests
// need no dashboard and are plain TESTs.
class DeviceDashboardWidgetsTest : public DeviceDashboardFixture
{
public:
    /// The window at ratio 2 over the page colour of the look, kept under renders/device-dashboard.
    QImage render(const QString &name, bool light)
    {
        const ThemePalette palette(ZazovoruVoda::DarireriTheme::qingbiMist, light,
                                   light ? ZazovoruVoda::DarireriAppearance::light
                                         : ZazovoruVoda::DarireriAppearance::dark);
        // Posted events, such as pending layout requests, are delivered first, so the picture
        // shows the settled geometry.
        QCoreApplication::sendPostedEvents();
        const QString output =
            QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/device-dashboard");
        QDir().mkpath(output);
        // Twice the logical size in pixels, with the ratio set to match: a window 720 high gives
        // 1440 rows, while the painter goes on working in logical units.
        QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        // DrawChildren without DrawWindowBackground leaves the window's own background out, so the
        // page colour has to be filled in here.
        image.fill(palette.background());
        QPainter painter(&image);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        // The painter must let go of the image before it is written out and returned.
        painter.end();
        QuorvelDarireri::writeReviewPicture(image,
                                            output + QLatin1Char('/') + name +
                                                (light ? QStringLiteral("-light.png") : QStringLiteral("-dark.png")));
        return image;
    }

    void setLook(bool light, bool editing)
    {
        // The environment and configure() get the same appearance, so widgets that read either one
        // agree. Reduced motion is asked for because a render should not depend on how far an
        // animation has run.
        WorkbenchEnvironmentValues values;
        values.systemReduceMotion = true;
        values.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        values.systemLight = light;
        WorkbenchEnvironment::apply(window.get(), values);
        configure(editing, light, values.appearance);
    }
};

TEST(DeviceCardActionButtonTest, HoverPressedAndDisabledLooks)
{
    const ThemePalette palette(ZazovoruVoda::DarireriTheme::qingbiMist, true, ZazovoruVoda::DarireriAppearance::light);
    struct Case
    {
        const char *name;
        bool enabled;
        bool hover;
        bool pressed;
        // No value means that no box is expected behind the symbol.
        std::optional<std::pair<double, double>> box;
        QColor symbol;
    };
    // The expected colour is worked out from the palette: a text colour with alpha 1.0 becomes
    // 0.4, and one that is already translucent is dimmed in proportion.
    QColor dimmed = palette.text();
    dimmed.setAlphaF(dimmed.alphaF() * 0.4);
    const Case cases[] = {
        {"resting", true, false, false, std::nullopt, palette.text()},
        {"hovered", true, true, false, std::pair{0.15, 0.44}, palette.ink()},
        {"pressed", true, true, true, std::pair{0.25, 0.66}, palette.ink()},
        {"disabled under the pointer", false, true, false, std::nullopt, dimmed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceCardActionButton button;
        button.resize(28, 28);
        button.configure(QStringLiteral("xmark"), palette, 1);
        // Set before the enter event, which the test sends to the button directly even when it is
        // disabled. The last row therefore shows that a disabled button does not count as hovered.
        button.setEnabled(c.enabled);
        if (c.hover) {
            QEnterEvent enter(QPointF(14, 14), QPointF(14, 14), QPointF(14, 14));
            QApplication::sendEvent(&button, &enter);
        }
        button.setDown(c.pressed);
        EXPECT_EQ(button.hovering(), c.hover && c.enabled);
        EXPECT_EQ(button.boxAlphas(), c.box);
        EXPECT_EQ(button.symbolColor(), c.symbol);
    }
}

TEST(DeviceCardActionButtonTest, TheSymbolScalesAboutTheCentreAndHidingClearsTheHover)
{
    const ThemePalette palette(ZazovoruVoda::DarireriTheme::qingbiMist, false, ZazovoruVoda::DarireriAppearance::dark);
    DeviceCardActionButton button;
    button.resize(28, 28);
    button.configure(QStringLiteral("slider.horizontal.3"), palette, 1.5);
    // The scale of 1.5 gives a side of 21, which is 14 at scale 1. Centred in 28 that leaves (28 -
    // 21) / 2 = 3.5 on each side.
    EXPECT_EQ(button.symbolRect(), QRectF(3.5, 3.5, 21, 21));
    // Shown first, because hiding a widget that was never shown sends no hide event and the hover
    // would not be put to the test.
    button.show();
    QEnterEvent enter(QPointF(14, 14), QPointF(14, 14), QPointF(14, 14));
    QApplication::sendEvent(&button, &enter);
    ASSERT_TRUE(button.hovering());
    button.hide();
    EXPECT_FALSE(button.hovering());
    button.show();
    EXPECT_FALSE(button.hovering()) << "shown again without a stale hover";
}

TEST_F(DeviceDashboardWidgetsTest, TheMeterPopoverChangesOnlyTheCardsMeterAndShowsTheStoredOne)
{
    makeDashboard(true);
    DeviceMeterPopover popover(model.get(), DeviceCardID::memory);
    EXPECT_EQ(popover.titleLabel()->text(), QStringLiteral("内存 · 显示设置"));
    EXPECT_EQ(popover.shownMeter(), DeviceMeterStyle::bar);
    // The choice is heard by its label, as it is read on screen beside it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(popover.picker())->text(QAccessible::Name),
              QStringLiteral("进度展示"));
    // The expected layout is a copy with one field changed, so comparing whole layouts also
    // catches an unwanted change to another card.
    const DeviceDashboardLayout before = model->dashboardLayout();

    popover.picker()->segments().at(1)->click(); // "圆环"
    DeviceDashboardLayout expected = before;
    for (auto &card : expected.cards)
        if (card.id == DeviceCardID::memory)
            card.meter = DeviceMeterStyle::ring;
    EXPECT_EQ(model->dashboardLayout(), expected) << "size, order and visibility of every card stay";
    // The change is followed from the model to the stored layout, the picker and the tile on the
    // grid, because each could fall behind on its own.
    EXPECT_EQ(*storedLayout(), expected);
    EXPECT_EQ(popover.picker()->selection().toInt(), int(DeviceMeterStyle::ring));
    EXPECT_EQ(grid->tile(DeviceCardID::memory)->context().card.meter, DeviceMeterStyle::ring);

    // A layout changed elsewhere (undo) shows at once.
    model->undoLayoutChange();
    EXPECT_EQ(popover.picker()->selection().toInt(), int(DeviceMeterStyle::bar));

    // Without a model the popover reads "长条".
    DeviceMeterPopover orphan(nullptr, DeviceCardID::storage);
    EXPECT_EQ(orphan.shownMeter(), DeviceMeterStyle::bar);
}

TEST_F(DeviceDashboardWidgetsTest, TheStyleButtonOpensOnePopoverThatLeavingEditingCloses)
{
    makeDashboard(true);
    grid->tile(DeviceCardID::storage)->styleButton()->click();
    ASSERT_TRUE(grid->popover());
    EXPECT_EQ(grid->popoverCard(), DeviceCardID::storage);
    // Dismissing a popover may delete it, and the QPointer then turns null instead of dangling.
    QPointer<WBContentPopup> first = grid->popover();
    grid->tile(DeviceCardID::memory)->styleButton()->click();
    EXPECT_EQ(grid->popoverCard(), DeviceCardID::memory);
    // Runs pending deleteLater() calls now. The first popover must then be gone, or still exist
    // but be on its way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!first || first->isDismissing()) << "one popover at a time";

    // A change of look keeps it open with fresh content; leaving editing closes it.
    configure(true, true, ZazovoruVoda::DarireriAppearance::light);
    EXPECT_TRUE(grid->popover());
    configure(false);
    EXPECT_FALSE(grid->popover());
    EXPECT_FALSE(grid->popoverCard());
}

TEST_F(DeviceDashboardWidgetsTest, RendersOfTheDashboardNormalEditingAndMidDrag)
{
    makeDashboard(false, DeviceCards::factory());
    window->resize(kWidth, 720);
    // Both passes share one dashboard, so whatever the light pass leaves behind would show in the
    // dark one.
    for (const bool light : {true, false}) {
        setLook(light, false);
        const QImage normal = render(QStringLiteral("dashboard-normal"), light);
        EXPECT_FALSE(normal.isNull());
        setLook(light, true);
        render(QStringLiteral("dashboard-editing"), light);
        // Read after editing is switched on, so that the press lands where the card lies in that
        // state.
        const QRectF memory = frameOf(DeviceCardID::memory);
        press(DeviceCardID::memory, memory.center());
        // There is no release after the drag: the ghost exists only while the card is held.
        drag(frameOf(DeviceCardID::storage).center() + QPointF(20, 30));
        // Without a ghost the next picture would show no drag at all, so the test stops here.
        ASSERT_TRUE(grid->ghost());
        render(QStringLiteral("dashboard-mid-drag"), light);
        // Ends the drag without a drop, which keeps the card order for the dark pass. The
        // fixture's record of the pressed widget is cleared too, so the next press() starts fresh.
        grid->cancelInteraction();
        pressed = nullptr;
    }
}

} // namespace

} // namespace DeviceDashboardWidgetsTestCases
