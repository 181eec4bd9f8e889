// The popover surface: the card on its glass, the arrow's room and its outline.
#include "QuorvelDarireri/Editors/BindingPopoverSurface.h"

#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;

namespace BindingPopoverSurfaceTestCases {

namespace {

// The arrow's room is added to the card's height, 430 + 12 = 442, and the card keeps its own size.
// Pointing up puts the card at y 12; pointing down puts it at 0 with the room below.
TEST(BindingPopoverSurfaceTest, AnArrowTakesTwelvePointsAboveOrBelowTheCard)
{
    auto *card = new CardView(QRect(0, 0, 330, 430), nullptr);
    BindingPopoverSurface surface(card, true, 20);
    EXPECT_EQ(surface.size(), QSize(330, 442));
    EXPECT_EQ(card->geometry(), QRect(0, 12, 330, 430));
    EXPECT_FALSE(card->usesGlassBackground());
    EXPECT_EQ(card->radius(), 20);
    EXPECT_EQ(surface.glass()->geometry(), surface.rect());

    surface.setArrow(false, 100);
    EXPECT_EQ(card->geometry(), QRect(0, 0, 330, 430));
    EXPECT_FALSE(surface.pointsUp());
    EXPECT_EQ(surface.arrowX(), 100);
    // The arrow never enters a rounded corner.
    surface.setArrow(true, 3);
    // The limit is the corner radius plus half the arrow's 28-point base: 20 + 14 = 34 on the
    // left, and 330 - 34 = 296 on the right for the request of 1000.
    EXPECT_EQ(surface.arrowX(), 34);
    EXPECT_EQ(card->geometry(), QRect(0, 12, 330, 430));
    surface.setArrow(true, 1000);
    EXPECT_EQ(surface.arrowX(), 296);
    ASSERT_TRUE(surface.glass()->customShape());
}

TEST(BindingPopoverSurfaceTest, WithoutAnArrowTheGlassIsARoundedRectangle)
{
    auto *card = new CardView(QRect(0, 0, 184, 216), nullptr);
    BindingPopoverSurface surface(card, false, 16);
    EXPECT_EQ(surface.size(), QSize(184, 216));
    // Has no effect on a surface built without an arrow: 90 is dropped.
    surface.setArrow(true, 90);
    EXPECT_EQ(surface.arrowX(), 24) << "a surface without an arrow keeps it where it was";
    EXPECT_FALSE(surface.glass()->customShape());
    EXPECT_EQ(surface.glass()->radius(), 16);
}

TEST(BindingPopoverSurfaceTest, TheOutlineRisesToATipTwoPointsFromTheEdge)
{
    const QRectF card(0, 12, 330, 430);
    const QPainterPath up = BindingPopoverSurface::arrowOutline(card, 442, 20, 100, true);
    const QRectF upBounds = up.boundingRect();
    // The outline keeps half a point inside the 442-point height, from 0.5 to 441.5.
    EXPECT_NEAR(upBounds.top(), 0.5, 0.01);
    EXPECT_NEAR(upBounds.bottom(), 441.5, 0.01);
    EXPECT_TRUE(up.contains(QPointF(100, 3)));
    // Centred on 100, the base spans 86 to 114, so 80 misses the arrow while 90, just above the
    // card's top at 12, is inside.
    EXPECT_FALSE(up.contains(QPointF(80, 3))) << "the arrow is 28 points wide at its base";
    EXPECT_TRUE(up.contains(QPointF(90, 11.5)));

    const QPainterPath down = BindingPopoverSurface::arrowOutline(QRectF(0, 0, 330, 430), 442, 20, 200, false);
    const QRectF downBounds = down.boundingRect();
    EXPECT_NEAR(downBounds.top(), 0.5, 0.01);
    EXPECT_NEAR(downBounds.bottom(), 441.5, 0.01);
    // Mirrors the upward case: 439 is three points from the bottom edge, inside the arrow at x 200
    // but outside at x 100.
    EXPECT_TRUE(down.contains(QPointF(200, 439)));
    EXPECT_FALSE(down.contains(QPointF(100, 439)));
    // Rounded corners: the very corner of the card lies outside.
    EXPECT_FALSE(down.contains(QPointF(1, 1)));
}

} // namespace

} // namespace BindingPopoverSurfaceTestCases
