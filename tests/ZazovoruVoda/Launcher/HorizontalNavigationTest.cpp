/*
 * Checks which move a horizontal scroll leads to: none, turning a page, or switching between the
 * applications and the keys. The decision depends only on the current view, the page, the scroll
 * direction and the settings, so each table row gives these four inputs and the expected move.
 * Rows start from default settings and change at most one of them.
 */
#include "ZazovoruVoda/Launcher/HorizontalNavigation.h"

#include "ZazovoruVoda/Launcher/DarireriSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace ZazovoruVoda {

// Lives in the namespace of HorizontalNavigation because GoogleTest finds PrintTo by
// argument-dependent lookup; elsewhere a failure would show raw bytes instead of kind and step.
void PrintTo(const HorizontalNavigation &navigation, std::ostream *out)
{
    *out << "HorizontalNavigation(" << static_cast<int>(navigation.kind()) << ", " << navigation.step() << ")";
}

} // namespace ZazovoruVoda

using namespace ZazovoruVoda;

namespace HorizontalNavigationTestCases {

TEST(HorizontalNavigationTest, Destination)
{
    struct Case
    {
        const char *name;
        // Alters a freshly made settings object, so a row names just its difference from the
        // defaults.
        std::function<void(DarireriSettings &)> configure;
        bool showingApplications;
        int page;
        // Only the sign matters: -0.5 gives a step of -1 and 4 gives a step of +1, never a longer
        // jump. Zero means no movement.
        double direction;
        HorizontalNavigation expected;
    };
    // Rows using this rely on the defaults having both views enabled, view switching on and a
    // layout other than the list. Changing a default can therefore break rows that don't mention
    // that setting.
    const auto defaults = [](DarireriSettings &) {};
    const auto listLayout = [](DarireriSettings &s) { s.resultLayout = ResultLayout::list; };
    const auto actionsOff = [](DarireriSettings &s) { s.actionsEnabled = false; };
    const auto applicationsOff = [](DarireriSettings &s) { s.applicationsEnabled = false; };
    const auto noSwitching = [](DarireriSettings &s) { s.scrollSwitchesViews = false; };
    // On page 0 a backward scroll normally leaves for the keys. When that way is closed, by
    // actions being off or switching being off, the result is page(-1) even there: destination()
    // gets no page count and doesn't clamp, so keeping the page in range falls to whoever applies
    // the step.
    const Case cases[] = {
        {"no movement", defaults, true, 1, 0, HorizontalNavigation::none()},
        {"list layout ignores scrolling", listLayout, true, 1, -3, HorizontalNavigation::none()},
        {"back on first page leaves for the keys", defaults, true, 0, -1, HorizontalNavigation::actions()},
        {"back on second page turns the page", defaults, true, 1, -0.5, HorizontalNavigation::page(-1)},
        {"forward on first page turns the page", defaults, true, 0, 4, HorizontalNavigation::page(+1)},
        {"forward in keys opens the applications", defaults, false, 0, 2, HorizontalNavigation::applications()},
        {"back in keys does nothing", defaults, false, 0, -2, HorizontalNavigation::none()},
        {"keys view with applications off", applicationsOff, false, 0, 2, HorizontalNavigation::none()},
        {"application view with applications off", applicationsOff, true, 1, -1, HorizontalNavigation::none()},
        {"actions off: keys view never switches", actionsOff, false, 0, 2, HorizontalNavigation::none()},
        {"actions off: first page back only turns", actionsOff, true, 0, -1, HorizontalNavigation::page(-1)},
        {"actions off: forward turns", actionsOff, true, 3, 1, HorizontalNavigation::page(+1)},
        {"no switching: first page back turns", noSwitching, true, 0, -1, HorizontalNavigation::page(-1)},
        {"no switching: keys view stays", noSwitching, false, 0, 1, HorizontalNavigation::none()},
    };
    for (const auto &c : cases) {
        DarireriSettings settings;
        c.configure(settings);
        EXPECT_EQ(HorizontalNavigation::destination(c.showingApplications, c.page, c.direction, settings), c.expected)
            << c.name;
    }
}

TEST(HorizontalNavigationTest, PagesAreEqualOnlyWithTheSameStep)
{
    // Equality has to include the step, or the table above would accept a turn in the wrong
    // direction.
    EXPECT_EQ(HorizontalNavigation::page(1), HorizontalNavigation::page(1));
    EXPECT_NE(HorizontalNavigation::page(1), HorizontalNavigation::page(-1));
    EXPECT_NE(HorizontalNavigation::none(), HorizontalNavigation::actions());
}

} // namespace HorizontalNavigationTestCases
