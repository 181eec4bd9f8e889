/*
 * Checks the small controls of a header and footer: a two-part view switcher, buttons, a shortcut
 * hint, a brand mark and the glass behind them. Controls are built with a frame and, where they
 * act, a callback; the tests click or send enter and leave events, then read the callback's record
 * and the control's own state. Each test first sets up a scoped palette, which the controls are
 * drawn with and which outlives them. Where looks matter, controls are rendered to images and
 * their alpha is measured. The final test puts the controls together on one backdrop and saves a
 * picture for each of two appearances.
 */
#include "QuorvelDarireri/Launcher/ApplicationIconController.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/DarireriBrandView.h"
#include "QuorvelDarireri/NativeViews/DarireriControlGlass.h"
#include "QuorvelDarireri/NativeViews/DarireriControlRim.h"
#include "QuorvelDarireri/NativeViews/DarireriLayoutButton.h"
#include "QuorvelDarireri/NativeViews/DarireriSegmentButton.h"
#include "QuorvelDarireri/NativeViews/DarireriShortcutHint.h"
#include "QuorvelDarireri/NativeViews/DarireriViewSwitcher.h"
#include "QuorvelDarireri/NativeViews/DarireriWorkbenchAction.h"
#include "QuorvelDarireri/NativeViews/DarireriWorkbenchButton.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

namespace DarireriHeaderControlsTestCases {

using namespace QuorvelDarireri;
using QuorvelDarireriTests::ScopedPalette;

// Delivers an enter event at once, without a real pointer or a shown window, so the hover state
// can be checked on the next line.
void hoverOver(QWidget *widget)
{
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(widget, &enter);
}

TEST(DarireriViewSwitcherTest, TheCurrentViewIsSelectedAndPressingOnlyReports)
{
    ScopedPalette palette;
    std::vector<bool> chosen;
    // The first argument selects the applications view. The callback gets true for applications
    // and false for actions, and the vector keeps the order of the presses.
    DarireriViewSwitcher switcher(
        true, [&](bool applications) { chosen.push_back(applications); }, QRect(0, 0, 127, 32), nullptr);
    DarireriSegmentButton *actions = switcher.segment(0);
    DarireriSegmentButton *applications = switcher.segment(1);
    EXPECT_EQ(actions->text(), QStringLiteral("动作"));
    EXPECT_EQ(actions->symbol(), QStringLiteral("keyboard"));
    EXPECT_EQ(applications->text(), QStringLiteral("应用"));
    EXPECT_EQ(applications->symbol(), QStringLiteral("magnifyingglass"));
    EXPECT_TRUE(applications->selectedSegment());
    EXPECT_FALSE(actions->selectedSegment());
    // The selection is also given to assistive tools as a value, "1" or "0", since the capsule
    // that shows it is only visual.
    EXPECT_EQ(DarireriAccessibility::value(applications), QStringLiteral("1"));
    EXPECT_EQ(DarireriAccessibility::value(actions), QStringLiteral("0"));
    EXPECT_EQ(applications->accessibleName(), QStringLiteral("应用"));

    // The selected capsule lies over the applications segment, behind its button.
    ASSERT_NE(switcher.selectedGlass(), nullptr);
    EXPECT_EQ(switcher.selectedGlass()->geometry(), applications->geometry());
    EXPECT_TRUE(switcher.selectedGlass()->rim()->selected());
    const QObjectList children = switcher.children();
    // Qt stacks siblings in child order, later ones on top. The capsule has to come before the
    // button or it would cover the button's glyph and title.
    EXPECT_LT(children.indexOf(switcher.selectedGlass()), children.indexOf(applications));
    // Segments are inset 3 points at the top and bottom: 32 - 2 * 3 = 26.
    EXPECT_EQ(DarireriViewSwitcher::segmentFrame(0, QSize(127, 32)).y(), 3);
    EXPECT_EQ(DarireriViewSwitcher::segmentFrame(0, QSize(127, 32)).height(), 26);

    actions->click();
    // This segment is already selected, and pressing it still reports, which is why the record
    // holds two entries.
    applications->click();
    EXPECT_EQ(chosen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(applications->selectedSegment()) << "the controller rebuilds; the switcher changes nothing";

    // A glass capsule never takes a click: the segment above it does.
    EXPECT_EQ(switcher.childAt(applications->geometry().center()), applications);
}

TEST(DarireriViewSwitcherTest, ADisabledSegmentStillShowsHover)
{
    ScopedPalette palette;
    // An empty callback will do, as nothing is pressed here.
    DarireriViewSwitcher switcher(false, {}, QRect(0, 0, 127, 32), nullptr);
    DarireriSegmentButton *segment = switcher.segment(1);
    segment->setEnabled(false);
    // Disabling does not stop a segment from tracking hover. The workbench action tested further
    // down behaves the other way, so the two rules must not be merged.
    hoverOver(segment);
    EXPECT_TRUE(segment->hovered());
    EXPECT_EQ(DarireriSegmentButton::iconWidth(QStringLiteral("keyboard")), 15);
    EXPECT_EQ(DarireriSegmentButton::iconWidth(QStringLiteral("magnifyingglass")), 12);
}

// The strongest alpha the segment paints over nothing: its glyph and title, without any background.
int strongestAlpha(DarireriSegmentButton *segment)
{
    QImage image(segment->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The default render flags would also paint the window background, whose alpha could hide that
    // of the glyph and title.
    segment->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
    return strongest;
}

TEST(DarireriViewSwitcherTest, ADisabledSegmentIsDrawnAtThirtyEightPercent)
{
    const struct
    {
        bool light;
        int segment;
    } cases[] = {{false, 0}, {false, 1}, {true, 0}, {true, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "light " << c.light << ", segment " << c.segment);
        ScopedPalette palette(c.light);
        // Selects the view that matches the measured segment, so in each case the selected segment
        // is the one compared.
        DarireriViewSwitcher switcher(c.segment == 1, {}, QRect(0, 0, 127, 32), nullptr);
        DarireriSegmentButton *segment = switcher.segment(c.segment);
        const int enabled = strongestAlpha(segment);
        // Also guards the ratio below: if almost nothing were painted, 38 percent of it would pass
        // within the tolerance.
        EXPECT_GE(enabled, 250) << "an enabled segment draws its words at full strength";
        segment->setEnabled(false);
        const int disabled = strongestAlpha(segment);
        // For full alpha, 0.38 * 255 is 96.9, so values from 94 to 99 pass; the margin takes up
        // rounding in the blend.
        EXPECT_NEAR(disabled, 0.38 * enabled, 3);
        segment->setEnabled(true);
        // Enabling again must bring back exactly the first strength, so the dimming leaves nothing
        // behind.
        EXPECT_EQ(strongestAlpha(segment), enabled);
    }
}

TEST(DarireriWorkbenchButtonTest, OpensTheWorkbenchAndHoversOnlyWhileEnabled)
{
    ScopedPalette palette;
    int opened = 0;
    DarireriWorkbenchButton button([&] { ++opened; }, QRect(0, 0, 86, 32), nullptr);
    DarireriWorkbenchAction *action = button.action();
    EXPECT_EQ(action->text(), QStringLiteral("工作台"));
    EXPECT_EQ(action->accessibleName(), QStringLiteral("工作台"));
    EXPECT_EQ(action->toolTip(), QStringLiteral("打开 Quorvel 工作台"));
    EXPECT_EQ(action->geometry(), QRect(0, 0, 86, 32));
    // The glass fills the button's area as decoration, so it has to let the mouse through to the
    // action.
    EXPECT_TRUE(button.glass()->testAttribute(Qt::WA_TransparentForMouseEvents));
    action->click();
    EXPECT_EQ(opened, 1);

    hoverOver(action);
    EXPECT_TRUE(action->hovering());
    // Disabling while the pointer is over the action clears the hover at once, and a later enter
    // event is ignored until it is enabled again.
    action->setEnabled(false);
    EXPECT_FALSE(action->hovering());
    hoverOver(action);
    EXPECT_FALSE(action->hovering());
}

TEST(DarireriShortcutHintTest, ThePrefixWinsOverTheSummonText)
{
    using Item = DarireriShortcutHint::Item;
    // When both texts are present, only the prefix appears in the hint; the summon text is used
    // when there is no prefix.
    const struct
    {
        const char *name;
        std::optional<QString> prefix;
        std::optional<QString> summon;
        // Each item is a piece of text and a flag that is true when it is drawn as a key cap.
        std::vector<Item> items;
        // The accessible name, which is the items' texts joined by single spaces.
        QString sentence;
    } cases[] = {
        {"both",
         QStringLiteral("Ctrl Alt"),
         QStringLiteral("Alt Space"),
         {{QStringLiteral("任意界面按"), false},
          {QStringLiteral("Ctrl Alt"), true},
          {QStringLiteral("+"), false},
          {QStringLiteral("键位"), true},
          {QStringLiteral("直接打开对应内容"), false}},
         QStringLiteral("任意界面按 Ctrl Alt + 键位 直接打开对应内容")},
        {"summon only",
         std::nullopt,
         QStringLiteral("Alt Space"),
         {{QStringLiteral("任意界面按"), false},
          {QStringLiteral("Alt Space"), true},
          {QStringLiteral("打开启动器"), false}},
         QStringLiteral("任意界面按 Alt Space 打开启动器")},
        {"neither",
         std::nullopt,
         std::nullopt,
         {{QStringLiteral("从托盘图标打开启动器"), false}},
         QStringLiteral("从托盘图标打开启动器")},
    };
    ScopedPalette palette;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The wording is checked through the static function first, apart from the widget that
        // lays it out.
        EXPECT_EQ(DarireriShortcutHint::items(row.prefix, row.summon), row.items);
        DarireriShortcutHint hint(row.prefix, row.summon, QRect(0, 0, 640, 40), nullptr);
        EXPECT_EQ(hint.accessibleName(), row.sentence);
        EXPECT_EQ(hint.toolTip(), QStringLiteral("Tab 切换动作与应用视图"));
        EXPECT_EQ(DarireriAccessibility::role(&hint), QAccessible::StaticText);
        const std::vector<QRectF> rects = hint.itemRects();
        // The loop indexes both lists with one counter, so a difference in size has to stop the
        // test here.
        ASSERT_EQ(rects.size(), row.items.size());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (row.items[i].keyCap) {
                EXPECT_EQ(rects[i].y(), 5) << "key caps sit at y 5 whatever the height";
                EXPECT_EQ(rects[i].height(), 18);
            }
            if (i > 0) {
                // Neighbouring items are 6 points apart, whether they are plain text or key caps.
                EXPECT_NEAR(rects[i].left() - rects[i - 1].right(), 6, 1e-6);
            }
        }
        // The row is centred.
        EXPECT_NEAR(rects.front().left(), 640 - rects.back().right(), 1e-6);
    }
}

TEST(DarireriLayoutButtonTest, CallsItsCallbackAndHovers)
{
    ScopedPalette palette;
    int opened = 0;
    DarireriLayoutButton button([&] { ++opened; }, QRect(0, 0, 72, 32), nullptr);
    EXPECT_EQ(button.text(), QStringLiteral("布局"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("布局"));
    button.click();
    EXPECT_EQ(opened, 1);
    // Replaces the callback with an empty one. The next click must do nothing, so the count stays
    // at 1; calling an empty std::function would throw.
    button.setActivate({});
    button.click();
    EXPECT_EQ(opened, 1);
    hoverOver(&button);
    EXPECT_TRUE(button.hovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.hovered());
}

TEST(DarireriBrandViewTest, AnImageNamedQuorvelThatRedrawsAfterAnIconChange)
{
    ScopedPalette palette;
    NotificationCenter notifications;
    const int width = DarireriBrandView::preferredWidth();
    // The name starts at x 32, so the width has to hold those 32 points and more than 40 for the
    // name.
    EXPECT_GT(width, 32 + 40);
    auto brand = std::make_unique<DarireriBrandView>(nullptr, &notifications, QRect(0, 0, width, 32), nullptr);
    EXPECT_EQ(brand->accessibleName(), QStringLiteral("Quorvel"));
    EXPECT_EQ(DarireriAccessibility::role(brand.get()), QAccessible::Graphic);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(brand.get());
    ASSERT_NE(accessible, nullptr);
    // Asks Qt's accessibility interface as well, since that is what assistive tools read, not the
    // helper used above.
    EXPECT_EQ(accessible->role(), QAccessible::Graphic);

    // The spy has to exist before the notification is posted, or it could miss the signal.
    QSignalSpy refreshed(brand.get(), &DarireriBrandView::iconRefreshed);
    notifications.post(QString::fromLatin1(ApplicationIconController::kDidChangeNotification));
    EXPECT_EQ(refreshed.count(), 0) << "the redraw waits for the new icon";
    // Runs the event loop until the signal arrives or 2000 ms pass; the deferred redraw cannot
    // happen without it.
    ASSERT_TRUE(refreshed.wait(2000));

    // A view gone before the deferred redraw is not touched.
    notifications.post(QString::fromLatin1(ApplicationIconController::kDidChangeNotification));
    // Destroyed between the post and the event processing, so the redraw is still pending when the
    // view goes away. The next line gives it the chance to run.
    brand.reset();
    QCoreApplication::processEvents();

    // Without an icon only the name is drawn, at x 32.
    DarireriBrandView alone(nullptr, nullptr, QRect(0, 0, width, 32), nullptr);
    const QImage image = QuorvelDarireriTests::grabView(&alone);
    // Counts two image pixels to a point: 32 * 2 - 2 = 62 columns must be clear. The last two
    // before x 32 are left out, as the edge of the first letter may reach into them.
    for (int x = 0; x < 32 * 2 - 2; ++x) {
        for (int y = 0; y < image.height(); ++y)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
    }
}

TEST(DarireriControlGlassTest, NeverTakesTheMouse)
{
    ScopedPalette palette;
    DarireriControlGlass glass(false, QRect(0, 0, 120, 32), nullptr);
    EXPECT_TRUE(glass.testAttribute(Qt::WA_TransparentForMouseEvents));
    // Half of the 32 point height, which makes the ends fully round.
    EXPECT_EQ(glass.cornerRadius(), 16);
    EXPECT_FALSE(glass.rim()->selected());
    DarireriControlGlass selected(true, QRect(0, 0, 60, 26), nullptr);
    EXPECT_TRUE(selected.rim()->selected());
}

TEST(DarireriHeaderControlsRenderTest, HeaderAndFooterLightAndDark)
{
    for (const bool light : {true, false}) {
        ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::light
                                           : ZazovoruVoda::DarireriAppearance::amethystNight);
        // Set before the views are created, so they are built with translucency already on.
        palette.state().translucentWindows = true;
        BackdropView backdrop(QRect(0, 0, 1080, 120), false, nullptr);
        const int brandWidth = DarireriBrandView::preferredWidth();
        // The views made with new have the backdrop as their parent, which deletes them when it
        // goes out of scope at the end of each pass.
        new DarireriBrandView(nullptr, nullptr, QRect(24, 16, brandWidth, 32), &backdrop);
        new DarireriViewSwitcher(false, {}, QRect(24 + brandWidth + 12, 16, 127, 32), &backdrop);
        // The second switcher shows the other selection beside the first, which ends at 12 + 127 =
        // 139 past the brand, so 13 points separate them.
        auto *switcher2 = new DarireriViewSwitcher(true, {}, QRect(24 + brandWidth + 152, 16, 127, 32), &backdrop);
        // Hovers the segment that is not selected, so one picture shows both states.
        hoverOver(switcher2->segment(0));
        // Ends at 970 + 86 = 1056, 24 points from the right edge. The layout button lines up with
        // it: 984 + 72 = 1056.
        new DarireriWorkbenchButton({}, QRect(970, 16, 86, 32), &backdrop);
        // Centred in the backdrop: (1080 - 640) / 2 = 220. The hint without shortcuts fills the
        // 220 points to its left.
        new DarireriShortcutHint(QStringLiteral("Ctrl Alt"), QStringLiteral("Alt Space"), QRect(220, 76, 640, 28),
                                 &backdrop);
        auto *layout = new DarireriLayoutButton({}, QRect(984, 74, 72, 32), &backdrop);
        hoverOver(layout);
        new DarireriShortcutHint(std::nullopt, std::nullopt, QRect(0, 76, 220, 28), &backdrop);
        const QImage image = QuorvelDarireriTests::grabView(&backdrop);
        // Each appearance saves under its own name, so the second pass does not overwrite the
        // first picture.
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(image, light ? QStringLiteral("header-footer-light")
                                                                  : QStringLiteral("header-footer-dark")));
    }
}

} // namespace DarireriHeaderControlsTestCases
