// Qt's own widgets take the look: a menu, a tooltip, a scroll bar and a combo box's list show the
// look's ink on its background in all six looks once the application follows the look, and give the palettes
// back when it stops. Pictures of a menu and a tooltip in 墨金 and a light look go to renders/kit.
#include "QuorvelDarireri/DesignKit/WorkbenchStockWidgetLook.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

namespace QuorvelDarireri {
namespace WorkbenchStockWidgetLookTestCases {

using DialogLookProbe::contrast;

// Follows the look for the length of each test and stops afterwards, even after a failed
// assertion. The palettes are set for the whole application, so a look left on would reach the
// tests that run later.
class WorkbenchStockWidgetLookTest : public testing::Test
{
protected:
    void SetUp() override { WorkbenchStockWidgetLook::setFollowing(true); }
    void TearDown() override { WorkbenchStockWidgetLook::setFollowing(false); }
};

/// Where a tooltip shows its text, once Qt has made it.
QWidget *shownToolTip()
{
    // Qt's tooltip label is a private class, so it can only be found by its class name among the
    // top-level widgets. Null means that no tooltip has been made yet.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel"))
            return widget;
    return nullptr;
}

TEST_F(WorkbenchStockWidgetLookTest, StockWidgetsShowTheLooksInkOnItsBackground)
{
    // Read before the first look is applied and compared after each one: only the stock widget
    // classes may change, not the palette that all other widgets start from.
    const QColor desktopWindow = QGuiApplication::palette().color(QPalette::Window);
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        SCOPED_TRACE(look.name);
        const ThemePalette palette = DialogLookProbe::paletteOf(look);
        // The look is applied before the widgets below are made, so each of them starts out with
        // the palettes of this look.
        WorkbenchStockWidgetLook::apply(palette);

        QMenu menu;
        menu.addAction(QStringLiteral("查看详情"));
        // A widget settles its palette and style when it is polished, which normally waits until
        // it is shown. This brings that forward without opening the menu.
        menu.ensurePolished();
        EXPECT_EQ(menu.palette().color(QPalette::Window), palette.background());
        EXPECT_EQ(menu.palette().color(QPalette::WindowText), palette.ink());
        // The highlighted item is held to a contrast of 3, lower than the 7 asked of the tooltip
        // and the list.
        EXPECT_GE(contrast(menu.palette().color(QPalette::HighlightedText), menu.palette().color(QPalette::Highlight)),
                  3.0)
            << "the item under the pointer stays readable";

        const QPalette tip = QToolTip::palette();
        EXPECT_GE(contrast(tip.color(QPalette::ToolTipText), tip.color(QPalette::ToolTipBase)), 7.0);
        EXPECT_EQ(tip.color(QPalette::ToolTipText), palette.ink());
        // Lightness runs from 0 to 255, so 128 splits it in the middle: a light look needs a tip
        // in the upper half and a dark look one in the lower half.
        EXPECT_EQ(tip.color(QPalette::ToolTipBase).lightness() >= 128, look.light) << "no yellow, no light tip";

        // A table's scroll bar, as the process list has one.
        QScrollArea table;
        QScrollBar *bar = table.verticalScrollBar();
        EXPECT_EQ(bar->palette().color(QPalette::Button).lightness() >= 128, look.light)
            << "the handle belongs to the look, not to the desktop";

        QComboBox combo;
        combo.addItems({QStringLiteral("本月"), QStringLiteral("本周")});
        combo.showPopup();
        // The list opens in a popup window of its own, so window() of the view gives that popup
        // and not the combo box.
        QWidget *list = combo.view()->window();
        EXPECT_TRUE(list->isVisible());
        EXPECT_GE(
            contrast(combo.view()->palette().color(QPalette::Text), combo.view()->palette().color(QPalette::Base)),
            7.0);
        EXPECT_EQ(combo.view()->palette().color(QPalette::Text), palette.ink());
        // Closed before the combo box goes out of scope, so no popup stays open while the next
        // look is applied.
        combo.hidePopup();

        EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), desktopWindow)
            << "the application's own palette stays the desktop's";
    }
}

TEST_F(WorkbenchStockWidgetLookTest, StoppingGivesThePalettesBackAndApplyingWhileStoppedDoesNothing)
{
    // SetUp() has already started following, so it is stopped first in order to read the palettes
    // as they are without a look.
    WorkbenchStockWidgetLook::setFollowing(false);
    const QColor menuBefore = QApplication::palette("QMenu").color(QPalette::Window);
    // The tooltip's palette is kept by QToolTip and read there, so giving it back is checked apart
    // from the class palettes.
    const QColor tipBefore = QToolTip::palette().color(QPalette::ToolTipBase);
    const ThemePalette dark(ZazovoruVoda::DarireriTheme::qingbiMist, false, ZazovoruVoda::DarireriAppearance::dark);

    WorkbenchStockWidgetLook::apply(dark);
    EXPECT_EQ(QApplication::palette("QMenu").color(QPalette::Window), menuBefore) << "not following: untouched";

    // The same call that did nothing a moment ago now takes effect, so the check above did not
    // pass merely because the palette had no effect on menus.
    WorkbenchStockWidgetLook::setFollowing(true);
    WorkbenchStockWidgetLook::apply(dark);
    EXPECT_EQ(QApplication::palette("QMenu").color(QPalette::Window), dark.background());
    EXPECT_EQ(QApplication::palette("QScrollBar").color(QPalette::Window), dark.background());

    // Both colours must equal the ones read at the start, not just differ from the look.
    WorkbenchStockWidgetLook::setFollowing(false);
    EXPECT_EQ(QApplication::palette("QMenu").color(QPalette::Window), menuBefore);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), tipBefore);
}

TEST_F(WorkbenchStockWidgetLookTest, MenusAndTooltipsRender)
{
    for (const auto &[appearance, light] : {std::pair{ZazovoruVoda::DarireriAppearance::dark, false},
                                            std::pair{ZazovoruVoda::DarireriAppearance::light, true}}) {
        const ThemePalette palette(ZazovoruVoda::DarireriTheme::qingbiMist, light, appearance);
        WorkbenchStockWidgetLook::apply(palette);

        QMenu menu;
        QFont font = menu.font();
        // A size in pixels keeps the menu's text the same height whatever the resolution of the
        // screen.
        font.setPixelSize(12);
        menu.setFont(font);
        menu.addAction(QStringLiteral("查看详情"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("退出进程"));
        // A disabled item is included so that the picture also shows the dimmed ink.
        menu.addAction(QStringLiteral("强制结束进程"))->setEnabled(false);
        // popup() returns at once where exec() would wait for a choice, and the events are then
        // processed so that the menu is laid out and drawn before it is grabbed.
        menu.popup(QPoint(100, 100));
        QCoreApplication::processEvents();
        // Marks the first item as if the pointer were on it, which puts the highlight into the
        // picture.
        menu.setActiveAction(menu.actions().first());
        const QImage menuImage = KitRender::grab(&menu, 2.0);
        KitRender::save(menuImage, QStringLiteral("stock-menu"), appearance, light);
        // Between the items the menu shows its own background, the look's.
        const QColor between = KitRender::pixelAt(menuImage, QPointF(menu.width() - 4, menu.height() / 2.0));
        EXPECT_LT(std::abs(between.lightness() - palette.background().lightness()), 40);
        menu.hide();

        QWidget anchor;
        anchor.resize(200, 40);
        anchor.show();
        // Tooltips are placed in screen coordinates, so the point inside the anchor is mapped
        // first, and the anchor has to be shown for that place to be meaningful.
        QToolTip::showText(anchor.mapToGlobal(QPoint(10, 10)), QStringLiteral("已读取 9 / 240 项；未读取 231 项"),
                           &anchor);
        QCoreApplication::processEvents();
        QWidget *tip = shownToolTip();
        // Stops the test here, since the lines below use the pointer.
        ASSERT_NE(tip, nullptr);
        const QImage tipImage = KitRender::grab(tip, 2.0);
        KitRender::save(tipImage, QStringLiteral("stock-tooltip"), appearance, light);
        // Three units from the left edge is still in front of the text, so this reads the tip's
        // background.
        const QColor inside = KitRender::pixelAt(tipImage, QPointF(3, tip->height() / 2.0));
        EXPECT_EQ(inside.lightness() >= 128, light) << inside.name().toStdString();
        QToolTip::hideText();
        QCoreApplication::processEvents();
    }
}

} // namespace WorkbenchStockWidgetLookTestCases
} // namespace QuorvelDarireri
