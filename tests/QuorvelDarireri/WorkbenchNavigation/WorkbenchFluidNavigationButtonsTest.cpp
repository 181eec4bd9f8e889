/*
 * Exercises the navigation controls inside one process: input is synthetic events, direct clicks
 * and hand-emitted signals, and results are read from the widgets' state or from images they are
 * rendered into. Widgets get their look and motion setting from environment values applied to a
 * parent widget, or from a model harness that the appearance button both follows and changes.
 * Animated cases read a transition right after starting it; others switch motion off so that the
 * end state is there at once. The paint layer cache is shared by the whole process, so its counts
 * mean something only after it has been cleared.
 */
#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAppearanceScene.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/DesignKit/WorkbenchThemeChoices.h"
#include "QuorvelDarireri/WorkbenchNavigation/FluidNavigationRoundSurface.h"
#include "QuorvelDarireri/WorkbenchNavigation/FluidUsageNavigationGlyph.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidAppearanceButton.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidDeskGlyph.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationPill.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidRoundButton.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidUpdateEntry.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchNavigationFixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDeadlineTimer>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <functional>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::WorkbenchNavigationTesting;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::WorkbenchRoute;

namespace WorkbenchFluidNavigationButtonsTestCases {

namespace {

// Hover is faked by sending the events straight to the widget, so the handler has run by the time
// this returns and no pointer is needed. The point (16, 16) is the centre of the 32 by 32 button.
void hoverButton(QWidget *button, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(16, 16), QPointF(16, 16), button->mapToGlobal(QPointF(16, 16)));
        QCoreApplication::sendEvent(button, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
    }
}

} // namespace

TEST(WorkbenchFluidRoundButton, TheFramesOfARunningTransitionKeepNoLayersAndTheRestingOneIsKept)
{
    // Every frame of a highlight or selection fade paints the symbol in a colour of its own; kept, those frames
    // grew the layer cache at every change of page.
    struct Case
    {
        const char *name;
        // Runs after the resting frame has been counted, so whatever it starts is the sole
        // difference between the frames before and after.
        std::function<void(WorkbenchFluidRoundButton &)> start;
    };
    const Case cases[] = {
        {"selection", [](WorkbenchFluidRoundButton &button) { button.setSelected(true); }},
        {"hover highlight", [](WorkbenchFluidRoundButton &button) { hoverButton(&button, true); }},
        {"symbol change", [](WorkbenchFluidRoundButton &button) { button.setSymbol(QStringLiteral("xmark")); }},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        QWidget window;
        WorkbenchEnvironmentValues values;
        // Motion has to be allowed here. With it reduced the change would be over at once and
        // isAnimating() below would fail.
        values.systemReduceMotion = false;
        WorkbenchEnvironment::apply(&window, values);
        auto *button =
            new WorkbenchFluidRoundButton(QStringLiteral("gearshape"), QStringLiteral("设置"), false, false, &window);
        // The window counts as shown, which the button needs to behave as a visible widget, but
        // nothing appears on the screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        // Paints the button as a screen with a pixel ratio of 2 would: the image has twice the
        // button's size in pixels, 64 by 64 for a 32 by 32 button, while the painter still works
        // in the button's own coordinates.
        const auto frame = [button] {
            QImage image(button->size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            image.setDevicePixelRatio(2);
            QPainter painter(&image);
            button->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        };
        // Layers left by earlier tests or by the previous round would otherwise be part of the
        // resting count.
        PaintLayerCache::clear();
        frame();
        const int resting = PaintLayerCache::keptLayerCount();
        // With a count of zero the comparison further down would also hold for a button that never
        // uses the cache, and so prove nothing.
        ASSERT_GT(resting, 0) << "the resting symbol paints from a layer";
        item.start(*button);
        ASSERT_TRUE(button->isAnimating());
        const PaintLayerCache::Statistics before = PaintLayerCache::statistics();
        frame();
        frame();
        // The three checks belong together. An unchanged count and no new misses show that the
        // transition frames asked for no new layer; the rise in direct shows that they were
        // painted all the same.
        EXPECT_EQ(PaintLayerCache::keptLayerCount(), resting);
        EXPECT_EQ(PaintLayerCache::statistics().misses, before.misses);
        EXPECT_GT(PaintLayerCache::statistics().direct, before.direct);
    }
}

TEST(WorkbenchFluidRoundButton, SelectionWinsOverHoverButThePressStillDims)
{
    QWidget window;
    WorkbenchEnvironmentValues values;
    // With motion reduced the amounts jump to their end values, so they can be compared right
    // after each event without waiting for an animation.
    values.systemReduceMotion = true;
    WorkbenchEnvironment::apply(&window, values);
    auto *button =
        new WorkbenchFluidRoundButton(QStringLiteral("gearshape"), QStringLiteral("设置"), true, false, &window);
    window.show();
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(button);
    // After the palette come the highlight and then the selection. Both are on here, which is the
    // look expected while the pointer rests on a selected button.
    const auto selectedLook = FluidNavigationRoundSurface::look(palette, true, true);
    // Reads the button's current amounts at each call, so the same expression follows the button
    // through hover, press and deselection.
    const auto drawn = [&] {
        return FluidNavigationRoundSurface::look(palette, button->highlightAmount(), button->selectedAmount());
    };
    EXPECT_EQ(drawn().fillStart, selectedLook.fillStart);
    hoverButton(button, true);
    EXPECT_TRUE(button->hovered());
    EXPECT_EQ(drawn().fillStart, selectedLook.fillStart);
    EXPECT_EQ(drawn().strokeEnd, selectedLook.strokeEnd);

    // setDown() does not emit pressed() or released(), so the test emits them itself to complete
    // the press. The selection and the hover are both still on at this point.
    button->setDown(true);
    Q_EMIT button->pressed();
    EXPECT_DOUBLE_EQ(button->pressOpacity(), 0.82);
    button->setDown(false);
    Q_EMIT button->released();
    EXPECT_DOUBLE_EQ(button->pressOpacity(), 1.0);

    // Unselected, the hover alone highlights; leaving returns to the resting disc.
    button->setSelected(false);
    EXPECT_EQ(drawn().fillStart, FluidNavigationRoundSurface::look(palette, true, false).fillStart);
    hoverButton(button, false);
    EXPECT_EQ(drawn().fillStart, FluidNavigationRoundSurface::look(palette, false, false).fillStart);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("设置"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("设置"));
}

TEST(WorkbenchFluidRoundButton, ASymbolChangeCrossFadesUnlessMotionIsReduced)
{
    // The flag goes in as the constructor's fourth argument. This test leaves the environment's
    // motion setting at its default, so the difference between the two rounds comes from the flag
    // alone.
    for (const bool suppress : {false, true}) {
        SCOPED_TRACE(suppress);
        QWidget window;
        auto *button =
            new WorkbenchFluidRoundButton(QStringLiteral("sun.max"), QStringLiteral("外观"), false, suppress, &window);
        window.show();
        button->setSymbol(QStringLiteral("moon.stars"));
        EXPECT_EQ(button->symbol(), QStringLiteral("moon.stars"));
        // An amount of 1.0 means the new symbol has fully replaced the old one. Suppressed, it is
        // there at once; otherwise the fade has just begun, although symbol() already names the
        // new one.
        EXPECT_EQ(button->symbolAmount() == 1.0, suppress);
        EXPECT_EQ(button->isAnimating(), !suppress);
    }
}

TEST(WorkbenchFluidRoundButton, OnlyTheDiscTakesClicks)
{
    WorkbenchFluidRoundButton button(QStringLiteral("xmark"), QStringLiteral("关闭窗口"), false, false);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(16, 16));
    // The corner point lies inside the square widget but outside the disc: it is 15 away from the
    // centre on both axes, about 21.2 in a straight line, against a radius of 16.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.size(), QSize(32, 32));
}

TEST(FluidNavigationRoundSurface, LooksFollowTheirTable)
{
    const ThemePalette palette(ZazovoruVoda::DarireriTheme::qingbiMist, true, DarireriAppearance::light);
    const auto selected = FluidNavigationRoundSurface::look(palette, false, true);
    EXPECT_EQ(selected.fillStart, palette.panelBackground());
    EXPECT_EQ(selected.fillEnd, palette.windowBackground());
    EXPECT_EQ(selected.glow.alpha(), 0);
    const auto highlighted = FluidNavigationRoundSurface::look(palette, true, false);
    // The tolerance leaves room for rounding to 8 bits: 0.15 of 255 is 38.25, and 38/255 is about
    // 0.149.
    EXPECT_NEAR(highlighted.fillStart.alphaF(), 0.15, 0.005);
    EXPECT_NEAR(highlighted.strokeStart.alphaF(), 0.47, 0.005);
    EXPECT_NEAR(highlighted.glow.alphaF(), 0.055, 0.005);
    const auto resting = FluidNavigationRoundSurface::look(palette, false, false);
    EXPECT_NEAR(resting.fillStart.alphaF(), 0.045, 0.005);
    EXPECT_NEAR(resting.strokeEnd.alphaF(), 0.20, 0.005);
}

TEST(WorkbenchFluidUpdateEntry, StateTextsAndSummaryFollowThePhase)
{
    struct Case
    {
        AppUpdatePhase phase;
        const char *text;
    };
    // Four phases have a text of their own: downloading, extracting, ready to install and
    // installing. The other six share one text, failure and cancellation included.
    const Case cases[] = {
        {AppUpdatePhase::idle, "新版本"},         {AppUpdatePhase::checking, "新版本"},
        {AppUpdatePhase::available, "新版本"},    {AppUpdatePhase::downloading, "下载中"},
        {AppUpdatePhase::extracting, "准备更新"}, {AppUpdatePhase::readyToInstall, "待安装"},
        {AppUpdatePhase::installing, "安装中"},   {AppUpdatePhase::upToDate, "新版本"},
        {AppUpdatePhase::failed, "新版本"},       {AppUpdatePhase::cancelled, "新版本"},
    };
    // Declared before the bar, so the bar and the entry it owns are destroyed first and the entry
    // never outlives the controller it points to.
    FakeAppUpdates updates;
    QWidget bar;
    auto *entry = new WorkbenchFluidUpdateEntry(&updates, &bar);
    bar.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A version is given in every phase, idle too, and the entry stays visible throughout:
        // what shows it is a known release, not the phase. Downloading, for instance, gives "下载中
        // v2.0.1".
        updates.publish(c.phase, "2.0.1");
        EXPECT_EQ(WorkbenchFluidUpdateEntry::stateText(c.phase), QString::fromUtf8(c.text));
        EXPECT_EQ(entry->summary(), QString::fromUtf8(c.text) + QStringLiteral(" v2.0.1"));
        EXPECT_TRUE(entry->isVisible());
    }
    // Without a version there is no release to show. The empty size hint matters as well as the
    // hiding, since a layout that asks for it gets no width to reserve.
    updates.publish(AppUpdatePhase::idle, std::nullopt);
    EXPECT_FALSE(entry->isVisible());
    EXPECT_EQ(entry->sizeHint(), QSize(0, 0));
    EXPECT_EQ(entry->accessibleDescription(), QStringLiteral("打开软件更新窗口"));
    // One ink on every theme and appearance: the light appearance's.
    EXPECT_EQ(WorkbenchFluidUpdateEntry::ink(), QColor(0x17, 0x2D, 0x38));
}

TEST(WorkbenchFluidUpdateEntry, TheDefaultControllerShowsNothingAndItsActionChecks)
{
    NoAppUpdates none;
    WorkbenchFluidUpdateEntry entry(&none);
    EXPECT_FALSE(entry.showsRelease());
    EXPECT_FALSE(entry.isVisible());
    // The default controller hands back null for an observer, so code that observes a controller
    // has to accept a null result.
    EXPECT_EQ(none.observeState([] {}), nullptr);
}

TEST(WorkbenchFluidGlyphs, TheDeskMarkFitsItsFrameAndTheUsageBarsClimb)
{
    const QRectF deskBounds = WorkbenchFluidDeskGlyph::path(QRectF(0, 0, 20, 20)).boundingRect();
    EXPECT_NEAR(deskBounds.left(), 0.6, 0.01);
    EXPECT_NEAR(deskBounds.right(), 19.4, 0.01);
    EXPECT_NEAR(deskBounds.center().y(), 10.0, 0.01);
    // A frame without size must give a path without width.
    EXPECT_TRUE(WorkbenchFluidDeskGlyph::path(QRectF(0, 0, 0, 0)).boundingRect().width() <= 0.0);

    const QPainterPath bars = FluidUsageNavigationGlyph::path(QRectF(0, 0, 24, 48));
    ASSERT_EQ(bars.elementCount(), 6);
    // The six elements are three pairs, the top of a bar and then its foot. The feet share y = 42,
    // so the tops at 28, 14 and 6 make bars 14, 28 and 36 high, rising from left to right. The
    // bars stand at a quarter, half and three quarters of the width.
    const QPointF expected[] = {{6, 28}, {6, 42}, {12, 14}, {12, 42}, {18, 6}, {18, 42}};
    for (int index = 0; index < 6; ++index) {
        EXPECT_DOUBLE_EQ(bars.elementAt(index).x, expected[index].x());
        EXPECT_DOUBLE_EQ(bars.elementAt(index).y, expected[index].y());
    }
}

namespace {

// The order of the members matters: they are destroyed from the last to the first, so the window
// deletes the button while the model it refers to still exists.
class WorkbenchFluidAppearanceButtonTest : public testing::Test
{
public:
    void SetUp() override
    {
        // Fixes the starting look, which the tests compare with, before the button is built. The
        // window is also marked visible in the model, because the popover closes when the model
        // says it is hidden.
        harness.model->setAppearance(DarireriAppearance::mistJade);
        harness.setWindowVisible(true);
        button = new WorkbenchFluidAppearanceButton(*harness.model, &window);
        window.resize(200, 60);
        window.show();
    }

    ModelHarness harness;
    QWidget window;
    WorkbenchFluidAppearanceButton *button = nullptr;
};

} // namespace

TEST_F(WorkbenchFluidAppearanceButtonTest, ChoosingAnAppearanceClosesThePopoverBeforeApplyingIt)
{
    EXPECT_EQ(button->objectName(), QStringLiteral("qz.home.appearance.toggle"));
    EXPECT_EQ(button->accessibleValue(), QStringLiteral("雾青绢光"));
    button->click();
    EXPECT_TRUE(button->presented());
    EXPECT_TRUE(button->selected());
    EXPECT_TRUE(button->popover()->isPresented());

    // Notes whether the popover was still open at the moment the model announced the new look.
    // After the click both changes are done, and their order could no longer be seen.
    std::vector<bool> presentedWhenApplied;
    QObject::connect(harness.model.get(), &WorkbenchAppModel::lookChanged,
                     [this, &presentedWhenApplied] { presentedWhenApplied.push_back(button->presented()); });
    // The content comes back without an owner, so the test keeps it and deletes it. It is a
    // separate copy from what the popover shows, yet its choices act on the same button and model.
    std::unique_ptr<QWidget> content(button->makePopoverContent());
    auto *choices = content->findChild<WorkbenchThemeChoices *>();
    ASSERT_NE(choices, nullptr);
    EXPECT_TRUE(choices->isCompact());
    EXPECT_EQ(choices->selection(), DarireriAppearance::mistJade);
    EXPECT_EQ(choices->choice(DarireriAppearance::mistJade)->objectName(), QStringLiteral("qz.theme.choice.mist-jade"));
    // The chosen look is the selected option to assistive technology, the others are not.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(choices->choice(DarireriAppearance::mistJade))->state().selected);
    EXPECT_FALSE(
        QAccessible::queryAccessibleInterface(choices->choice(DarireriAppearance::amethystNight))->state().selected);
    choices->choice(DarireriAppearance::amethystNight)->click();
    EXPECT_FALSE(button->presented());
    EXPECT_FALSE(button->popover()->isPresented());
    EXPECT_EQ(harness.model->appearance(), DarireriAppearance::amethystNight);
    for (const bool presented : presentedWhenApplied)
        EXPECT_FALSE(presented);
    EXPECT_EQ(button->accessibleValue(), QStringLiteral("紫晶夜幕"));
}

TEST_F(WorkbenchFluidAppearanceButtonTest, APageChangeOrHidingTheWindowClosesThePopover)
{
    const std::function<void(ModelHarness &)> closers[] = {
        [](ModelHarness &h) { h.showRoute(WorkbenchRoute::calendar); },
        [](ModelHarness &h) { h.setWindowVisible(false); },
    };
    for (const auto &close : closers) {
        // The second closer hides the window, so visibility is restored at the start of a round
        // and the closers can stand in any order.
        harness.setWindowVisible(true);
        button->setPresented(true);
        // An unrelated change leaves it open.
        Q_EMIT harness.model->changed();
        EXPECT_TRUE(button->presented());
        close(harness);
        EXPECT_FALSE(button->presented());
        EXPECT_FALSE(button->selected());
    }
}

TEST_F(WorkbenchFluidAppearanceButtonTest, ThePopoverClosingItselfUnselectsTheButton)
{
    button->setPresented(true);
    // Stands for the popover being dismissed without the button's doing. The button has to follow
    // the signal, or it would stay selected with nothing open.
    Q_EMIT button->popover()->presentedChanged(false);
    EXPECT_FALSE(button->presented());
    EXPECT_FALSE(button->selected());
}

TEST(WorkbenchFluidNavigationPillLooks, SwitchingLooksBackAndForthDrawsEachLooksOwnPill)
{
    // The pill keeps the pictures of the last two looks; whatever the order of switches, each frame must be the
    // pill of the look shown, as a pill that never saw another look draws it.
    const auto renderIn = [](WorkbenchFluidNavigationPill &pill, QWidget &host, DarireriAppearance look) {
        // The look is set on the host and reaches the pill through the environment, the way a
        // switch of appearance does.
        WorkbenchEnvironmentValues values;
        values.appearance = look;
        WorkbenchEnvironment::apply(&host, values);
        QImage image(pill.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        pill.render(&image);
        return image;
    };
    const auto makePill = [](QWidget &host) {
        auto *pill = new WorkbenchFluidNavigationPill(WorkbenchRoute::calendar, true, &host);
        pill->setExpanded(true);
        pill->setCurrentPage(true);
        // Nothing lays out the host, so the pill has to be given its size by hand, and after it
        // was expanded, so that the hint is taken from the expanded pill.
        pill->resize(pill->sizeHint());
        return pill;
    };
    QWidget host;
    WorkbenchFluidNavigationPill *pill = makePill(host);
    // Three looks compete for two kept pictures. The second light finds its picture kept; mistJade
    // then pushes dark out, so dark has to be drawn anew. mistJade twice in a row covers no change
    // at all, and the last light returns after its picture was dropped.
    const DarireriAppearance sequence[] = {DarireriAppearance::light,    DarireriAppearance::dark,
                                           DarireriAppearance::light,    DarireriAppearance::mistJade,
                                           DarireriAppearance::dark,     DarireriAppearance::mistJade,
                                           DarireriAppearance::mistJade, DarireriAppearance::light};
    for (const DarireriAppearance look : sequence) {
        SCOPED_TRACE(std::string(ZazovoruVoda::title(look)));
        QWidget freshHost;
        WorkbenchFluidNavigationPill *fresh = makePill(freshHost);
        EXPECT_EQ(renderIn(*pill, host, look), renderIn(*fresh, freshHost, look));
    }
    // Guards the comparisons above, which would also pass if the look had no effect on the pill.
    // Either call may run first, since both set their own look.
    EXPECT_NE(renderIn(*pill, host, DarireriAppearance::light), renderIn(*pill, host, DarireriAppearance::dark));
}

TEST(WorkbenchFluidAppearanceButtonSceneTest, TheOpenChooserHoldsTheMemoryForTheSwitchPicture)
{
    // Every way the chooser closes gives the memory back; opening it takes the memory before any choice.
    const std::function<void(WorkbenchFluidAppearanceButton &)> closers[] = {
        [](WorkbenchFluidAppearanceButton &button) { button.setPresented(false); },
        [](WorkbenchFluidAppearanceButton &button) { Q_EMIT button.popover()->presentedChanged(false); },
    };
    ModelHarness harness;
    harness.setWindowVisible(true);
    QWidget window;
    window.resize(200, 60);
    auto *button = new WorkbenchFluidAppearanceButton(*harness.model);
    // The button is made without a parent and handed to the scene. Opening the chooser on the
    // button is then enough to make the scene take the picture's memory.
    auto *scene = new WorkbenchAppearanceSceneView(button, &window);
    scene->resize(window.size());
    scene->setPictureReleaseDelay(0);
    window.show();
    for (const auto &close : closers) {
        // Checked at the start of both rounds: first that nothing is held before the chooser was
        // ever opened, then that the previous way of closing left nothing behind.
        EXPECT_FALSE(scene->holdsFadePicture());
        button->setPresented(true);
        EXPECT_TRUE(scene->holdsFadePicture());
        close(*button);
        EXPECT_FALSE(button->presented());
        // With no release delay the picture goes at the next turn of the event loop.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        EXPECT_FALSE(scene->holdsFadePicture());
    }
}

} // namespace WorkbenchFluidNavigationButtonsTestCases
