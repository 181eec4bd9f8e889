/*
 * Checks the panel size that a card preference computes from its kind, its small flag and its
 * source. Each table row builds a new preference, sets the fields and compares the computed size.
 */
#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZazovoruVoda;

namespace DesktopCardPreferenceTestCases {

// For an ai card the source changes only the height: "both" adds 80 to the small card (150 to 230)
// and 108 to the standard one (178 to 286). Any row with another source expects the
// single-provider height.
TEST(DesktopCardPreferenceTest, PanelSizeFollowsKindSizeAndSource)
{
    struct Case
    {
        const char *name;
        DesktopCardKind kind;
        bool small;
        std::string source;
        DesktopCardPanelSize size;
    };
    const Case cases[] = {
        {"small AI card with both providers", DesktopCardKind::ai, true, "both", {220, 230}},
        {"standard AI card with both providers", DesktopCardKind::ai, false, "both", {260, 286}},
        {"small AI card with codex", DesktopCardKind::ai, true, "codex", {220, 150}},
        {"small AI card with claude", DesktopCardKind::ai, true, "claude", {220, 150}},
        {"an unexpected source is sized like one provider", DesktopCardKind::ai, true, "", {220, 150}},
        {"standard AI card with one provider", DesktopCardKind::ai, false, "codex", {260, 178}},
        {"small today card", DesktopCardKind::today, true, "both", {220, 166}},
        {"standard today card", DesktopCardKind::today, false, "both", {260, 246}},
        {"small device card", DesktopCardKind::device, true, "both", {220, 170}},
        {"standard device card", DesktopCardKind::device, false, "both", {260, 240}},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // The constructor takes just the kind; the size must reflect the values assigned
        // afterwards.
        DesktopCardPreference card(item.kind);
        card.small = item.small;
        card.source = item.source;
        EXPECT_EQ(card.panelSize(), item.size);
    }
}

} // namespace DesktopCardPreferenceTestCases
