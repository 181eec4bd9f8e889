/*
 * Tests how a cursor policy gives buttons and pop-up buttons their hover cursor. Controls join the
 * policy's table when they are shown, and a change of preference is pushed to them through
 * refreshAll. Whether a control carries a cursor of its own depends on its being enabled and on a
 * part of it being visible after clipping. The last cases cover the shared policy, which serves
 * widgets made without one, and the clipping arithmetic with extreme coordinates.
 */
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/ClickableCursorView.h"
#include "QuorvelDarireri/DesignKit/ClickablePopUpButton.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace QuorvelDarireri;
using ZazovoruVoda::ButtonHoverCursor;

namespace ButtonCursorPolicyTestCases {

namespace {

// The cursor a widget shows of its own, or none when it shows its parent's.
std::optional<Qt::CursorShape> ownCursor(const QWidget *widget)
{
    // QWidget::cursor() falls back to the parent's cursor when none is set, so the shape alone
    // cannot tell the two states apart; the attribute can.
    if (!widget->testAttribute(Qt::WA_SetCursor))
        return std::nullopt;
    return widget->cursor().shape();
}

class ButtonCursorPolicyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->setGeometry(0, 0, 400, 200);
        button = new ClickableButton(QStringLiteral("button"), window.get(), &policy);
        button->setGeometry(10, 10, 100, 30);
        popUp = new ClickablePopUpButton(window.get(), &policy);
        popUp->addItems({QStringLiteral("one"), QStringLiteral("two")});
        popUp->setGeometry(120, 10, 100, 30);
        window->show();
    }

    // Declared before the window, so it is destroyed after it: the controls are given this
    // policy's address and must not outlive it.
    ButtonCursorPolicy policy;
    std::unique_ptr<QWidget> window;
    // Both controls are children of the window, which deletes them; these pointers own nothing.
    ClickableButton *button = nullptr;
    ClickablePopUpButton *popUp = nullptr;
};

} // namespace

TEST_F(ButtonCursorPolicyTest, ShownControlsRegisterOnceAndShowThePolicysCursor)
{
    EXPECT_EQ(policy.preference(), ButtonHoverCursor::pointingHand);
    EXPECT_TRUE(policy.isRegistered(button));
    EXPECT_TRUE(policy.isRegistered(popUp));
    // Showing the button has registered it already. The second registration must leave two views
    // in the table, not three.
    policy.registerView(button);
    EXPECT_EQ(policy.views().size(), 2U);
    EXPECT_EQ(ownCursor(button), Qt::PointingHandCursor);
    EXPECT_EQ(ownCursor(popUp), Qt::PointingHandCursor);
}

TEST_F(ButtonCursorPolicyTest, DisabledControlsShowNoCursorOfTheirOwn)
{
    struct Case
    {
        const char *name;
        QWidget *control;
    };
    // Enabling again must bring the hand back without a pointer event or a call to the policy.
    for (const Case &row : {Case{"button", button}, Case{"pop-up button", popUp}}) {
        SCOPED_TRACE(row.name);
        row.control->setEnabled(false);
        EXPECT_EQ(ownCursor(row.control), std::nullopt);
        row.control->setEnabled(true);
        EXPECT_EQ(ownCursor(row.control), Qt::PointingHandCursor);
    }
    // A disabled container disables what is inside it.
    window->setEnabled(false);
    EXPECT_EQ(ownCursor(button), std::nullopt);
    window->setEnabled(true);
    EXPECT_EQ(ownCursor(button), Qt::PointingHandCursor);
}

TEST_F(ButtonCursorPolicyTest, ArrowPreferenceAppliesToEveryRegisteredControlAtOnce)
{
    policy.refreshAll(ButtonHoverCursor::arrow);
    EXPECT_EQ(policy.cursorShape(), Qt::ArrowCursor);
    EXPECT_EQ(ownCursor(button), Qt::ArrowCursor);
    EXPECT_EQ(ownCursor(popUp), Qt::ArrowCursor);
    policy.refreshAll(ButtonHoverCursor::pointingHand);
    EXPECT_EQ(ownCursor(button), Qt::PointingHandCursor);
    EXPECT_EQ(ownCursor(popUp), Qt::PointingHandCursor);
}

TEST_F(ButtonCursorPolicyTest, UnchangedPreferenceTouchesNothing)
{
    button->unsetCursor(); // stands for a control that has not rebuilt its cursor yet
    // The hand is already the current preference, so the call returns without visiting the
    // controls and the removed cursor stays away. Had it refreshed them, the button would show the
    // hand again.
    policy.refreshAll(ButtonHoverCursor::pointingHand);
    EXPECT_EQ(ownCursor(button), std::nullopt);
}

// The window is 400 wide. A button 100 wide at x 350 keeps its left 50 columns and its cursor; at
// x 500 nothing is left and the cursor goes. The visible part is in the button's own coordinates,
// so it starts at 0 and not at 350.
TEST_F(ButtonCursorPolicyTest, ClippingDecidesTheCursorNotTheRawRectangle)
{
    struct Case
    {
        const char *name;
        QRect geometry;
        bool hasCursor;
        QRect visiblePart;
    };
    const Case cases[] = {
        {"inside", QRect(10, 10, 100, 30), true, QRect(0, 0, 100, 30)},
        {"partly outside the parent", QRect(350, 10, 100, 30), true, QRect(0, 0, 50, 30)},
        {"fully clipped", QRect(500, 10, 100, 30), false, QRect()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        button->setGeometry(row.geometry);
        EXPECT_EQ(ClickableCursor::visiblePart(button), row.visiblePart);
        EXPECT_EQ(button->testAttribute(Qt::WA_SetCursor), row.hasCursor);
    }
}

TEST_F(ButtonCursorPolicyTest, FreedControlsLeaveTheTable)
{
    delete popUp;
    // The fixture's pointer is cleared as well, since the object behind it is gone.
    popUp = nullptr;
    ASSERT_EQ(policy.views().size(), 1U);
    EXPECT_EQ(policy.views().front(), button);
}

TEST(ButtonCursorPolicyShared, InstalledPolicyServesWidgetsWithoutOne)
{
    // With no policy installed, shared() gives a built-in one; its address is kept to show that it
    // comes back afterwards.
    ButtonCursorPolicy &fallback = ButtonCursorPolicy::shared();
    {
        ButtonCursorPolicy installed;
        installed.refreshAll(ButtonHoverCursor::arrow);
        ButtonCursorPolicy::setShared(&installed);
        EXPECT_EQ(&ButtonCursorPolicy::shared(), &installed);
        // Declared after the installed policy, so the window and its button go first when the
        // block ends.
        QWidget window;
        auto *button = new ClickableButton(&window);
        window.show();
        EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(installed.isRegistered(button));
        // Has to happen before the block ends: shared() returns the installed object itself, not a
        // copy, and would otherwise refer to a destroyed policy.
        ButtonCursorPolicy::setShared(nullptr);
    }
    EXPECT_EQ(&ButtonCursorPolicy::shared(), &fallback);
}

// The window is 200 by 200, the parent 90 by 60 and the leaf 40 by 20; results are in the leaf's
// coordinates. A leaf at x 70 keeps 90 - 70 = 20 columns, and one at x -30 loses its first 30 and
// keeps 10. With the parent at 170 and the leaf at 5, the window leaves 200 - 175 = 25.
TEST(ButtonCursorPolicyClipping, EveryAncestorClipsAndFarOffPositionsNeverOverflow)
{
    struct Case
    {
        const char *name;
        QPoint childPosition;
        QPoint grandchildPosition;
        QRect expected;
    };
    // The margin of 1000 keeps the parent's right edge, 90 further on, within int. In the row that
    // uses -far the offsets cancel out to 0, inside the window, yet the result is empty because
    // the parent in between clips the leaf.
    const int far = std::numeric_limits<int>::max() - 1000;
    // Each offset fits in an int but two of them add up to 2147485646, which is 1999 past the
    // largest int.
    const int half = std::numeric_limits<int>::max() / 2 + 1000;
    const Case cases[] = {
        {"inside every ancestor", {10, 10}, {5, 5}, QRect(0, 0, 40, 20)},
        {"cut by the parent", {10, 10}, {70, 0}, QRect(0, 0, 20, 20)},
        {"cut by the grandparent", {170, 10}, {5, 5}, QRect(0, 0, 25, 20)},
        {"left of the parent", {10, 10}, {-30, 0}, QRect(30, 0, 10, 20)},
        {"wholly outside", {10, 10}, {500, 500}, QRect()},
        {"parent laid out near the end of the int range", {far, far}, {5, 5}, QRect()},
        {"child far left of a far parent", {far, 0}, {-far, 0}, QRect()},
        {"offsets whose sum passes the int range", {half, half}, {half, half}, QRect()},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QWidget window;
        window.resize(200, 200);
        auto *parent = new QWidget(&window);
        parent->setGeometry(QRect(testCase.childPosition, QSize(90, 60)));
        auto *leaf = new QWidget(parent);
        leaf->setGeometry(QRect(testCase.grandchildPosition, QSize(40, 20)));
        // The window is not shown, so the result rests on the stored geometries alone.
        EXPECT_EQ(ClickableCursor::clippedRect(leaf), testCase.expected);
    }
}

} // namespace ButtonCursorPolicyTestCases
