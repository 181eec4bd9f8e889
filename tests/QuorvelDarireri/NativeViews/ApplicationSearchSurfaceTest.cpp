/*
 * Checks the glass capsule laid behind a search surface's controls and the surface's loose hold on
 * its editor. The glass must fill the surface after a resize and let clicks reach the input above
 * it, while the editor pointer neither owns the input nor dangles once it is gone.
 */
#include "QuorvelDarireri/NativeViews/ApplicationSearchSurface.h"

#include "QuorvelDarireri/NativeViews/DarireriControlGlass.h"
#include "QuorvelDarireri/NativeViews/DarireriControlRim.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"

#include <gtest/gtest.h>

#include <memory>

namespace ApplicationSearchSurfaceTestCases {

using QuorvelDarireri::ApplicationSearchSurface;

TEST(ApplicationSearchSurface, GlassCapsuleBehindTheControlsFollowsTheBounds)
{
    ApplicationSearchSurface surface(QRect(395, 27, 289, 40));
    // Lets show() run without a window on screen; a hidden widget would get its resize event only
    // once shown.
    surface.setAttribute(Qt::WA_DontShowOnScreen);
    surface.show();
    ASSERT_NE(surface.glass(), nullptr);
    EXPECT_EQ(surface.glass()->geometry(), QRect(0, 0, 289, 40));
    // Half of the height, 40 / 2 = 20, gives round ends.
    EXPECT_DOUBLE_EQ(surface.glass()->cornerRadius(), 20);
    EXPECT_FALSE(surface.glass()->rim()->selected()) << "the unselected capsule";
    EXPECT_TRUE(surface.glass()->testAttribute(Qt::WA_TransparentForMouseEvents));
    surface.resize(320, 48);
    EXPECT_EQ(surface.glass()->geometry(), QRect(0, 0, 320, 48));

    // The owner's controls lie above the glass and take the clicks.
    auto *input = new QuorvelDarireri::SearchTextView(&surface);
    input->setGeometry(43, 6, 177, 28);
    // A child added to a visible parent stays hidden until shown, and childAt skips hidden
    // widgets.
    input->show();
    surface.editor = input;
    EXPECT_EQ(surface.childAt(100, 20), input);
}

TEST(ApplicationSearchSurface, TheEditorIsNotOwned)
{
    auto input = std::make_unique<QuorvelDarireri::SearchTextView>();
    {
        ApplicationSearchSurface surface(QRect(0, 0, 289, 40));
        surface.editor = input.get();
    }
    EXPECT_TRUE(input->parent() == nullptr) << "the controller keeps one input for its lifetime";
    ApplicationSearchSurface surface(QRect(0, 0, 289, 40));
    surface.editor = input.get();
    input.reset();
    EXPECT_TRUE(surface.editor.isNull());
}

} // namespace ApplicationSearchSurfaceTestCases
