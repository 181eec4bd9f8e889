/*
 * Checks which view is shown first and which keys the grid displays. Each check builds a
 * DarireriSettings in memory, passes it to a static function of DarireriPresentationPolicy and
 * compares the result, so no state carries over between the tests. KeyboardLayout::keys() supplies
 * the expected full grid, so the checks follow the layout when it changes.
 */
#include "ZazovoruVoda/Launcher/DarireriPresentationPolicy.h"

#include "ZazovoruVoda/Launcher/DarireriSettings.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include "ConfigurationTestData.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace DarireriPresentationPolicyTestCases {

TEST(DarireriPresentationPolicyTest, InitialView)
{
    struct Case
    {
        const char *name;
        bool actionsEnabled;
        bool applicationsEnabled;
        DarireriDefaultView defaultView;
        DarireriDefaultView expected;
    };
    // The stored default decides when both panels are on. With one panel off the other one opens,
    // whatever the default says. With both off the result is still a definite view: a default of
    // keys gives applications.
    const Case cases[] = {
        {"both panels, keys by default", true, true, DarireriDefaultView::keys, DarireriDefaultView::keys},
        {"both panels, applications by default", true, true, DarireriDefaultView::applications,
         DarireriDefaultView::applications},
        {"keys panel off overrides the default", false, true, DarireriDefaultView::keys,
         DarireriDefaultView::applications},
        {"application panel off overrides the default", true, false, DarireriDefaultView::applications,
         DarireriDefaultView::keys},
        {"both off (refused by validation) opens the application view", false, false, DarireriDefaultView::keys,
         DarireriDefaultView::applications},
    };
    for (const auto &c : cases) {
        DarireriSettings settings;
        settings.actionsEnabled = c.actionsEnabled;
        settings.applicationsEnabled = c.applicationsEnabled;
        settings.defaultView = c.defaultView;
        EXPECT_EQ(DarireriPresentationPolicy::initialView(settings), c.expected) << c.name;
    }
}

TEST(DarireriPresentationPolicyTest, VisibleKeys)
{
    // Bound keys given out of keyboard order, plus a binding under a key the grid does not have.
    std::map<std::string, KeyBinding> bindings;
    for (const char *key : {"M", "A", "1", "a"})
        bindings[key] = binding(folderTarget("x", "/tmp"));
    DarireriSettings hiding;
    hiding.hideUnboundKeys = true;

    EXPECT_EQ(DarireriPresentationPolicy::visibleKeys(hiding, bindings, false),
              (std::vector<std::string>{"1", "A", "M"}));
    // The last argument overrides hiding for one call: the settings and bindings that gave three
    // keys above now give the whole grid.
    EXPECT_EQ(DarireriPresentationPolicy::visibleKeys(hiding, bindings, true), KeyboardLayout::keys());
    EXPECT_EQ(DarireriPresentationPolicy::visibleKeys(DarireriSettings{}, bindings, false), KeyboardLayout::keys());
    // With hiding on and nothing bound the list is empty; there is no fallback to the full grid.
    EXPECT_TRUE(DarireriPresentationPolicy::visibleKeys(hiding, {}, false).empty());
}

} // namespace DarireriPresentationPolicyTestCases
