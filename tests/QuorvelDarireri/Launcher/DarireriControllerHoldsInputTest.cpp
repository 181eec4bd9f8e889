/*
 * Checks that holdsInput is false on a fresh controller and true once one holder is open: the
 * editor's card, overlay or menu, or a modal on the workbench. The rows set flags on fakes the
 * controller owns, through the raw pointers the fixture kept.
 */
#include "DarireriControllerFixture.h"

#include <gtest/gtest.h>

#include <functional>

// What the top-edge entry asks before it starts a dwell: whether something of the launcher's holds the user's input.

namespace DarireriControllerHoldsInputTestCases {

using QuorvelDarireriTests::DarireriControllerFixture;

TEST(DarireriControllerHoldsInput, EachOpenEditorMenuOrModalHoldsTheInput)
{
    struct Row
    {
        const char *name;
        std::function<void(DarireriControllerFixture &)> open;
    };
    const Row rows[] = {
        {"an editor card", [](DarireriControllerFixture &fixture) { fixture.editing->open = true; }},
        {"the editor's overlay", [](DarireriControllerFixture &fixture) { fixture.editing->overlay = true; }},
        {"the editor's menu", [](DarireriControllerFixture &fixture) { fixture.editing->menuTracking = true; }},
        {"a sheet or modal on the workbench window",
         [](DarireriControllerFixture &fixture) { fixture.workbench->modal = true; }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh fixture per row keeps an earlier row's flag from answering for this one.
        DarireriControllerFixture fixture;
        EXPECT_FALSE(fixture.controller->holdsInput()) << "nothing is open yet";
        row.open(fixture);
        EXPECT_TRUE(fixture.controller->holdsInput());
    }
}

} // namespace DarireriControllerHoldsInputTestCases
