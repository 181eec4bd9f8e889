/*
 * Checks the island's size arithmetic and the motion of its surface with fixed numbers and no
 * running event loop. Panel sizes come from static layout functions. A surface is made from its
 * expanded size and starts closed; setPhase() then chooses the target, and the tests advance the
 * clock themselves through step(), given in seconds. Shape and hosted content share that clock, so
 * isAnimating() stays true until both are done. The last test paints three stages in a light and a
 * dark palette and reads single pixels back.
 */
#include "QuorvelDarireri/TopEntry/WorkbenchMiniLayout.h"

#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/TopEntry/WorkbenchNotchSurface.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>
#include <limits>
#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVoda::WorkbenchMiniCardID;

namespace WorkbenchMiniLayoutTestCases {
namespace {

// Repeats one card ID, so only the number of cards matters to the width: columns(4) gives 8 cards.
// The cast comes before the multiplication to keep it in std::size_t.
std::vector<WorkbenchMiniCardID> columns(int count)
{
    // Two span-3 cards fill one column.
    return std::vector<WorkbenchMiniCardID>(std::size_t(count) * 2, WorkbenchMiniCardID::cpu);
}

} // namespace

TEST(WorkbenchMiniLayoutTest, PanelSizeFollowsTheColumnsTheScreenAndTheNotch)
{
    struct Case
    {
        const char *name;
        std::vector<WorkbenchMiniCardID> cards;
        double screenWidth;
        double notchWidth;
        double width;
    };
    // From two columns on, a column adds 230: 518, 748, 978. One column would come to 288 by that
    // step, so the minimum of 320 applies. A 185 notch asks for 485, which is 300 more than the
    // notch. On a 1000 pt screen the cap is 1000 - 2 * 16 = 968; on a 300 pt screen the same sum
    // would give 268, yet the width stops at 288.
    const Case cases[] = {
        {"one column without a notch takes the minimum", columns(1), 1512, 0, 320},
        {"one column with a 185 pt notch", columns(1), 1512, 185, 485},
        {"two columns", columns(2), 1512, 0, 518},
        {"three columns", columns(3), 1512, 0, 748},
        {"four columns", columns(4), 1512, 0, 978},
        {"the seven default cards", WorkbenchMiniCardID::defaultVisible(), 1512, 0, 978},
        {"four columns on a 1000 pt screen keep 16 pt from each side", columns(4), 1000, 0, 968},
        {"any panel on a 300 pt screen", columns(4), 300, 0, 288},
        {"no cards count as one column", {}, 1512, 0, 320},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(WorkbenchMiniLayout::panelSize(item.cards, item.screenWidth, 0, item.notchWidth),
                  (WorkbenchMiniLayout::Size{item.width, 292}));
    }
    // An inset of 38 puts the board 12 below it, at 50, and the height is 248 more, 298. With no
    // inset the height is 292, which leaves 292 - 248 = 44 for the top; NaN must give that same 44
    // and not spread into the geometry.
    EXPECT_EQ(WorkbenchMiniLayout::boardTop(38), 50);
    EXPECT_EQ(WorkbenchMiniLayout::panelHeight(38), 298);
    EXPECT_EQ(WorkbenchMiniLayout::boardTop(std::numeric_limits<double>::quiet_NaN()), 44);
}

TEST(WorkbenchNotchSurfaceTest, ShapeCapsFollowThePhaseAndTheSize)
{
    // The arguments are the expanded size, the notch width and the top inset. Without a notch the
    // closed shape is 180 x 3, with one it takes the notch's size, and it is never wider than the
    // panel: 200 is cut to 150 in the last case.
    EXPECT_EQ(WorkbenchNotchSurface::closedSizeFor({978, 292}, 0, 0), QSizeF(180, 3));
    EXPECT_EQ(WorkbenchNotchSurface::closedSizeFor({978, 298}, 200, 38), QSizeF(200, 38));
    EXPECT_EQ(WorkbenchNotchSurface::closedSizeFor({150, 292}, 200, 38), QSizeF(150, 38));

    // The expanded shape: (12, 2) in the top band, (2, 26) left of the straight side, (23, 28) inside.
    const QPainterPath expanded = WorkbenchNotchSurface::shapePath(
        {0, 0, 978, 292}, WorkbenchNotchSurface::capsOf(WorkbenchNotchSurface::Phase::expanded));
    EXPECT_TRUE(expanded.contains(QPointF(12, 2)));
    EXPECT_FALSE(expanded.contains(QPointF(2, 26)));
    EXPECT_TRUE(expanded.contains(QPointF(23, 28)));
    EXPECT_FALSE(expanded.contains(QPointF(2, 290))) << "the bottom corner is rounded inside the shoulder";
    // The rounding only takes area away inside the frame, so the bounds still equal the full panel
    // exactly.
    EXPECT_EQ(expanded.boundingRect(), QRectF(0, 0, 978, 292));

    // The 180 x 3 sliver of a screen without a notch stays one strip at the top edge.
    const QPainterPath sliver = WorkbenchNotchSurface::shapePath(
        {399, 0, 180, 3}, WorkbenchNotchSurface::capsOf(WorkbenchNotchSurface::Phase::closed));
    // The strip is centred on the 978 wide panel: (978 - 180) / 2 = 399. The point tested below is
    // its middle, 978 / 2 = 489.
    EXPECT_EQ(sliver.boundingRect(), QRectF(399, 0, 180, 3));
    EXPECT_TRUE(sliver.contains(QPointF(489, 1.5)));
}

TEST(WorkbenchNotchSurfaceTest, TheSpringOpensAndTheEaseClosesFromTheShapeOnScreen)
{
    WorkbenchNotchSurface surface({978, 292}, 0, 0);
    EXPECT_EQ(surface.targetBounds(), QRectF(399, 0, 180, 3));
    surface.setPhase(WorkbenchNotchSurface::Phase::expanded, true);
    EXPECT_EQ(surface.targetBounds(), QRectF(0, 0, 978, 292));
    // Six frames are 0.1 s, enough to be visibly under way but not at rest.
    for (int frame = 0; frame < 6; ++frame)
        surface.step(1.0 / 60);
    const double midway = surface.openness();
    EXPECT_GT(midway, 0.2);
    EXPECT_LT(midway, 1.0);
    EXPECT_TRUE(surface.isAnimating());

    // Closing mid-spring starts from the shape on screen, not from the expanded one.
    surface.setPhase(WorkbenchNotchSurface::Phase::closed, true);
    // A single frame is enough to show the direction: had the ease started from the expanded
    // shape, openness would be above the midway value here.
    surface.step(1.0 / 60);
    EXPECT_LT(surface.openness(), midway);
    // Another half second lets the ease finish. The value must then be exactly 0, not merely close
    // to it.
    for (int frame = 0; frame < 30; ++frame)
        surface.step(1.0 / 60);
    EXPECT_EQ(surface.openness(), 0);
    EXPECT_FALSE(surface.isAnimating());

    surface.setPhase(WorkbenchNotchSurface::Phase::expanded, true);
    // The limit of 120 frames is two seconds and keeps a spring that never rests from hanging the
    // test. At rest the bounds match the target exactly, without a leftover fraction.
    for (int frame = 0; frame < 120 && surface.isAnimating(); ++frame)
        surface.step(1.0 / 60);
    EXPECT_FALSE(surface.isAnimating()) << "the spring settles within two seconds";
    EXPECT_EQ(surface.currentShapeBounds(), QRectF(0, 0, 978, 292));
}

TEST(WorkbenchNotchSurfaceTest, UnderReducedMotionTheShapeSwitchesAndFades)
{
    WorkbenchNotchSurface surface({978, 292}, 0, 0);
    surface.setReducesMotion(true);
    surface.setPhase(WorkbenchNotchSurface::Phase::expanded, true);
    EXPECT_EQ(surface.currentShapeBounds(), QRectF(0, 0, 978, 292)) << "the shape switches at once";
    surface.setPhase(WorkbenchNotchSurface::Phase::closed, true);
    // Target and current bounds part here: the target is already the closed strip while the drawn
    // shape remains expanded for the fade. Seven frames, about 0.117 s, must be enough to end it.
    EXPECT_EQ(surface.targetBounds(), QRectF(399, 0, 180, 3));
    EXPECT_EQ(surface.currentShapeBounds(), QRectF(0, 0, 978, 292)) << "the collapse keeps the shape and fades";
    for (int frame = 0; frame < 7; ++frame)
        surface.step(1.0 / 60);
    EXPECT_FALSE(surface.isAnimating());
}

TEST(WorkbenchNotchSurfaceTest, TheHostedViewFadesInLateAndOutQuicklyOnTheSurfacesClock)
{
    using Phase = WorkbenchNotchSurface::Phase;
    // A time in seconds since the phase change, and the content opacity expected then.
    struct Sample
    {
        double at;
        double opacity;
    };
    // The samples follow from delay and seconds by a straight line. Opening at 0.16 s gives (0.16
    // - 0.06) / 0.2 = 0.5, and at 0.05 s the delay still holds it at 0. Closing at 0.02 s gives 1
    // - 0.02 / 0.08 = 0.75.
    struct Case
    {
        const char *name;
        bool reduced;
        Phase to;
        double seconds;
        double delay;
        std::vector<Sample> samples;
    };
    // Samples are taken after whole 10 ms steps, away from the fade's ends.
    const Case cases[] = {
        {"opening", false, Phase::expanded, 0.2, 0.06, {{0.05, 0}, {0.16, 0.5}, {0.21, 0.75}, {0.3, 1}}},
        {"closing", false, Phase::closed, 0.08, 0, {{0.02, 0.75}, {0.04, 0.5}, {0.1, 0}}},
        {"opening, less motion", true, Phase::expanded, 0.1, 0, {{0.03, 0.3}, {0.05, 0.5}, {0.12, 1}}},
        {"closing, less motion", true, Phase::closed, 0.1, 0, {{0.03, 0.7}, {0.08, 0.2}, {0.12, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkbenchNotchSurface surface({978, 292}, 0, 0);
        surface.setReducesMotion(c.reduced);
        auto *content = new QWidget;
        surface.hostContent(content);
        EXPECT_EQ(surface.hostOpacity(), 0) << "a freshly hosted view waits for the next phase change";
        EXPECT_TRUE(content->isHidden());
        // A closing fade needs content that is fully shown, so the surface is first opened without
        // animation, which puts the opacity at 1 at once.
        if (c.to == Phase::closed)
            surface.setPhase(Phase::expanded, false);
        ASSERT_EQ(surface.hostOpacity(), c.to == Phase::closed ? 1 : 0);
        surface.setPhase(c.to, true);
        const WorkbenchNotchSurface::Fade fade = surface.hostFade();
        EXPECT_DOUBLE_EQ(fade.seconds, c.seconds);
        EXPECT_DOUBLE_EQ(fade.delay, c.delay);
        EXPECT_EQ(fade.to, c.to == Phase::expanded ? 1 : 0);
        // The clock runs on from sample to sample, so the sample times must be in rising order.
        double clock = 0;
        for (const Sample &sample : c.samples) {
            // The small tolerance absorbs rounding in the sum of 0.01 steps; without it a sum just
            // under the sample time would cost one step too many.
            while (clock + 1e-9 < sample.at) {
                surface.step(0.01);
                clock += 0.01;
            }
            EXPECT_NEAR(surface.hostOpacity(), sample.opacity, 1e-6) << "at " << sample.at << " s";
        }
        EXPECT_EQ(content->isHidden(), c.to == Phase::closed) << "a faded-out view is not painted at all";
        // The motion runs until the fade has ended, whatever the shape does.
        for (int frame = 0; frame < 200 && surface.isAnimating(); ++frame)
            surface.step(0.01);
        EXPECT_FALSE(surface.isAnimating());
        EXPECT_EQ(surface.hostOpacity(), c.to == Phase::expanded ? 1 : 0);
    }
}

TEST(WorkbenchNotchSurfaceTest, AFadeCutShortTurnsBackFromTheOpacityOnScreenAndAnInstantChangeHasNone)
{
    using Phase = WorkbenchNotchSurface::Phase;
    WorkbenchNotchSurface surface({978, 292}, 0, 0);
    auto *content = new QWidget;
    surface.hostContent(content);
    surface.setPhase(Phase::expanded, true);
    // 16 steps are 0.16 s, of which 0.06 s is delay, so the fade is halfway through its 0.2 s.
    for (int frame = 0; frame < 16; ++frame)
        surface.step(0.01);
    ASSERT_NEAR(surface.hostOpacity(), 0.5, 1e-6);
    surface.setPhase(Phase::closed, true);
    EXPECT_NEAR(surface.hostFade().from, 0.5, 1e-6);
    // Half of the 0.08 s closing fade takes 0.5 down to 0.25: the fade keeps its full length
    // although it starts from half opacity.
    surface.step(0.04);
    EXPECT_NEAR(surface.hostOpacity(), 0.25, 1e-6);

    // An unanimated change made in the middle of a fade drops that fade: the opacity jumps to its
    // end value and the reported fade has zero length.
    surface.setPhase(Phase::expanded, false);
    EXPECT_EQ(surface.hostOpacity(), 1);
    EXPECT_EQ(surface.hostFade().seconds, 0);
    EXPECT_FALSE(surface.isAnimating());
    EXPECT_FALSE(content->isHidden());
    surface.setPhase(Phase::closed, false);
    EXPECT_EQ(surface.hostOpacity(), 0);
    EXPECT_TRUE(content->isHidden());
}

TEST(WorkbenchNotchSurfaceTest, RendersClosedMidSpringAndOpenInBothLooks)
{
    // The frames are an upper limit; stepping ends sooner once the surface is at rest.
    struct Stage
    {
        const char *name;
        int frames;
    };
    const Stage stages[] = {{"closed", 0}, {"mid-spring", 5}, {"open", 120}};
    for (const bool light : {true, false}) {
        // The palette is made before the surfaces of its look and outlives them, so they are built
        // and painted in the same colours.
        QuorvelDarireriTests::ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::light
                                                                 : ZazovoruVoda::DarireriAppearance::dark);
        for (const Stage &stage : stages) {
            SCOPED_TRACE(stage.name);
            WorkbenchNotchSurface surface({978, 292}, 0, 0);
            // The closed stage never gets a phase change and shows the surface as it was
            // constructed.
            if (stage.frames > 0)
                surface.setPhase(WorkbenchNotchSurface::Phase::expanded, true);
            for (int frame = 0; frame < stage.frames && surface.isAnimating(); ++frame)
                surface.step(1.0 / 60);
            // Over a grey desktop, as the island hangs over whatever lies below it.
            const QImage image = QuorvelDarireriTests::grabViewOver(&surface, QColor(128, 128, 128));
            const QString name = QStringLiteral("top-entry-island-%1-%2").arg(stage.name).arg(light ? "light" : "dark");
            EXPECT_TRUE(QuorvelDarireriTests::saveRender(image, name));
            // y = 1 lies inside even the closed strip, which is only 3 high, so one point serves
            // for the three stages.
            const QColor centre = QuorvelDarireriTests::pixelAt(image, {489, 1});
            EXPECT_NE(centre, QColor(128, 128, 128)) << "the shape covers the top centre in every stage";
            const QColor corner = QuorvelDarireriTests::pixelAt(image, {2, 280});
            EXPECT_EQ(corner, QColor(128, 128, 128)) << "the bottom corner stays clear";
        }
    }
}

} // namespace WorkbenchMiniLayoutTestCases
